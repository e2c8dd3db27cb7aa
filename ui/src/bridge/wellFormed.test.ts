import { CommandBridge } from "./commandBridge";
import type { ShellInvoke } from "./invoke";
import { utf8ByteLength } from "./values";
import { replaceLoneSurrogates, wellFormedText } from "./wellFormed";

const cases: [string, string, string][] = [
  ["plain text", "x = 1\n", "x = 1\n"],
  ["a pair", "a\ud83d\ude00b", "a\ud83d\ude00b"],
  ["a lone high surrogate", "a\ud800b", "a\ufffdb"],
  ["a lone low surrogate", "a\udc00b", "a\ufffdb"],
  ["a high surrogate at the end", "ab\udbff", "ab\ufffd"],
  ["a low surrogate at the start", "\udfffab", "\ufffdab"],
  ["two lone lows", "\udc00\udc00", "\ufffd\ufffd"],
  ["a pair in reverse", "\ude00\ud83d", "\ufffd\ufffd"],
  ["a high before a pair", "\ud800\ud83d\ude00", "\ufffd\ud83d\ude00"],
  ["empty", "", ""],
];

describe("wellFormedText", () => {
  it.each(cases)("%s", (_, text, expected) => {
    expect(wellFormedText(text)).toBe(expected);
    expect(replaceLoneSurrogates(text)).toBe(expected);
  });

  // The page's count, the bytes the native side receives and the text it
  // analyses all describe the same characters.
  it.each(cases)("%s keeps the page's byte count", (_, text) => {
    const sent = wellFormedText(text);
    expect(new TextEncoder().encode(sent).length).toBe(utf8ByteLength(text));
    expect(utf8ByteLength(sent)).toBe(utf8ByteLength(text));
  });
});

describe("CommandBridge.analyze", () => {
  afterEach(() => {
    delete globalThis.__TESSOR_INVOKE__;
  });

  it.each<[string, string, string, string]>([
    ["well-formed sources unchanged", "x = '\ud83d\ude00'\n", "y = 1\n", '{"sourceA":"x = \'\ud83d\ude00\'\\n","sourceB":"y = 1\\n"}'],
    ["a lone surrogate in A as U+FFFD", "s = '\ud800'", "t", '{"sourceA":"s = \'\ufffd\'","sourceB":"t"}'],
    ["a lone surrogate in B as U+FFFD", "s", "\udfff", '{"sourceA":"s","sourceB":"\ufffd"}'],
  ])("sends %s", async (_, sourceA, sourceB, sent) => {
    const invoke = vi.fn<ShellInvoke>().mockResolvedValue(null);
    globalThis.__TESSOR_INVOKE__ = invoke;
    await CommandBridge.analyze(sourceA, sourceB);
    expect(JSON.stringify(invoke.mock.calls[0]?.[1])).toBe(sent);
  });
});
