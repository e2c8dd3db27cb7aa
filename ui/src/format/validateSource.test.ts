import sharedTable from "../../../app/src/commands/analyze_sources/blank_sources.json";
import { validateSource } from "./validateSource";

interface BlankCase {
  readonly name: string;
  readonly text: string;
  readonly blank: boolean;
}

// The native source check's test reads the same table.
const SHARED_BLANK_CASES: readonly BlankCase[] = sharedTable.cases;

const EMPTY = "Enter Python source code.";
const TOO_LARGE = "Source exceeds the UTF-8 byte limit.";

describe("validateSource", () => {
  it.each([
    ["", 10, EMPTY],
    ["\n\n  \n\t", 10, EMPTY],
    ["\r\n\u00a0\u2028\u2029\u3000\u2003", 10, EMPTY],
    // Emptiness is judged first, even when the blanks exceed the limit.
    [" ".repeat(20), 10, EMPTY],
    ["x = 1", 5, null],
    ["x = 11", 5, TOO_LARGE],
    // Surrounding blanks count towards the size.
    ["  x  ", 4, TOO_LARGE],
    // Bytes, not characters: "é" is 2 bytes, "€" 3, "😀" 4.
    ["éé", 4, null],
    ["éé", 3, TOO_LARGE],
    ["€", 2, TOO_LARGE],
    ["😀", 4, null],
    ["😀", 3, TOO_LARGE],
    // An unpaired surrogate is sent as U+FFFD: 3 bytes.
    ["\ud800", 3, null],
    ["\ud800", 2, TOO_LARGE],
  ])("%j against %d bytes gives %j", (text, maxBytes, expected) => {
    expect(validateSource(text, maxBytes)).toBe(expected);
  });

  it.each(SHARED_BLANK_CASES.map((c) => [c.name, c] as const))("judges %s as the native check does", (_, c) => {
    expect(validateSource(c.text, 65536)).toBe(c.blank ? EMPTY : null);
  });

  it("accepts exactly the limit and refuses one byte more", () => {
    const limit = 65536;
    expect(validateSource("a".repeat(limit), limit)).toBeNull();
    expect(validateSource("a".repeat(limit + 1), limit)).toBe(TOO_LARGE);
  });
});
