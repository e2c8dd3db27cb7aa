// Value classes of the response contract. The numeric ones demand a JSON
// number: text that happens to hold a number fails.

/** Largest integer a double holds exactly, 2^53 − 1; native counts never exceed it. */
export const MAX_EXACT_COUNT = Number.MAX_SAFE_INTEGER;

const HEX64 = /^[0-9a-f]{64}$/;

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** A finite number from 0 to 1, both ends included. */
export function isProbability(value: unknown): value is number {
  return isFiniteNumber(value) && value >= 0 && value <= 1;
}

/** An integral number from 0 to 2^53 − 1; 3.0 counts as 3. */
export function isCount(value: unknown): value is number {
  return Number.isInteger(value) && (value as number) >= 0 && (value as number) <= MAX_EXACT_COUNT;
}

/** Exactly 64 lower-case hexadecimal digits, as the native digest encoder writes them. */
export function isHex64(value: unknown): value is string {
  return typeof value === "string" && HEX64.test(value);
}

/**
 * Bytes of the text's UTF-8 encoding as the web view's encoder produces it:
 * an unpaired surrogate becomes U+FFFD and so counts 3 bytes. Counted by hand
 * so that large editor texts are not encoded just to be measured.
 */
export function utf8ByteLength(text: string): number {
  let bytes = 0;
  const length = text.length;
  for (let i = 0; i < length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i++;
      } else {
        bytes += 3;
      }
    } else {
      bytes += 3;
    }
  }
  return bytes;
}
