import { utf8ByteLength } from "../bridge/values";

export const EMPTY_SOURCE_MESSAGE = "Enter Python source code.";
export const OVERSIZED_SOURCE_MESSAGE = "Source exceeds the UTF-8 byte limit.";

/**
 * Why a source cannot be analysed, or null when it can. Emptiness is judged
 * first and ignores white space and line terminators at both ends; the size
 * counts every byte of the untrimmed text.
 */
export function validateSource(text: string, maxBytes: number): string | null {
  if (text.trim() === "") return EMPTY_SOURCE_MESSAGE;
  if (utf8ByteLength(text) > maxBytes) return OVERSIZED_SOURCE_MESSAGE;
  return null;
}
