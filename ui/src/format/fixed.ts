// Fixed-decimal rounding decided on the exact binary value of a double, not
// on its shortest decimal text: 1.125 is exactly representable and rounds to
// 1.13, while 1.005 is stored just below 1.005 and rounds to 1.00. A true
// tie goes away from zero.

const MAX_DECIMALS = 100;
const MANTISSA_BITS = 52n;
const MANTISSA_MASK = (1n << MANTISSA_BITS) - 1n;

const bitsView = new DataView(new ArrayBuffer(8));

/** The magnitude of a finite double as mantissa × 2^exponent, both exact. */
function decompose(magnitude: number): { mantissa: bigint; exponent: number } {
  bitsView.setFloat64(0, magnitude);
  const bits = bitsView.getBigUint64(0);
  const biased = Number((bits >> MANTISSA_BITS) & 0x7ffn);
  const fraction = bits & MANTISSA_MASK;
  if (biased === 0) return { mantissa: fraction, exponent: -1074 };
  return { mantissa: fraction | (1n << MANTISSA_BITS), exponent: biased - 1075 };
}

/**
 * `value` with exactly `decimals` digits after the point (0 to 100; other
 * counts are clamped), nearest to the exact double, a tie away from zero.
 * The sign follows the number, so -0.0000001 with 6 decimals is "-0.000000"
 * while -0 prints without one. NaN and the infinities print as `String` does.
 */
export function formatFixed(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return String(value);
  const places = Math.min(MAX_DECIMALS, Math.max(0, Math.trunc(decimals) || 0));
  const { mantissa, exponent } = decompose(Math.abs(value));
  const scaled = mantissa * 10n ** BigInt(places);
  let units: bigint;
  if (exponent >= 0) {
    units = scaled << BigInt(exponent);
  } else {
    const shift = BigInt(-exponent);
    units = scaled >> shift;
    const remainder = scaled - (units << shift);
    if (remainder >= 1n << (shift - 1n)) units += 1n;
  }
  const digits = units.toString().padStart(places + 1, "0");
  const sign = value < 0 ? "-" : "";
  if (places === 0) return sign + digits;
  return `${sign}${digits.slice(0, -places)}.${digits.slice(-places)}`;
}
