import { utf8ByteLength } from "../bridge/values";

export const EMPTY_SOURCE_MESSAGE = "Enter Python source code.";
export const OVERSIZED_SOURCE_MESSAGE = "Source exceeds the UTF-8 byte limit.";

// Unicode White_Space, the set the native check also uses. Not String.trim():
// that keeps U+0085 and removes U+FEFF, so a source the page called ready
// would come back from the native side as empty (or the other way round).
const BLANK = /^[\t-\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*$/;

/** True when the text is empty or holds only Unicode White_Space characters. */
export function isBlankSource(text: string): boolean {
  return BLANK.test(text);
}

/**
 * Why a source cannot be analysed, or null when it can. Emptiness is judged
 * first and ignores white space and line terminators; the size counts every
 * byte of the text.
 */
export function validateSource(text: string, maxBytes: number): string | null {
  if (isBlankSource(text)) return EMPTY_SOURCE_MESSAGE;
  if (utf8ByteLength(text) > maxBytes) return OVERSIZED_SOURCE_MESSAGE;
  return null;
}
