/**
 * The text with every unpaired surrogate replaced by U+FFFD, as the web
 * view's UTF-8 encoder writes it and as `utf8ByteLength` counts it. Editor
 * texts can hold such units (pasted, or left by an edit between the halves of
 * a pair); sent as they are, the native side could never read them.
 */
export function wellFormedText(text: string): string {
  const native = (String.prototype as { toWellFormed?: (this: string) => string }).toWellFormed;
  if (typeof native === "function") return native.call(text);
  return replaceLoneSurrogates(text);
}

/** The same by hand, for engines without `String.prototype.toWellFormed`. */
export function replaceLoneSurrogates(text: string): string {
  let out = "";
  let start = 0;
  const length = text.length;
  for (let i = 0; i < length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0xd800 || unit > 0xdfff) continue;
    if (unit <= 0xdbff && i + 1 < length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        i++;
        continue;
      }
    }
    out += text.slice(start, i) + "\ufffd";
    start = i + 1;
  }
  return start === 0 ? text : out + text.slice(start);
}
