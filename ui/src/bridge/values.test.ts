import { isCount, isHex64, isProbability, utf8ByteLength } from "./values";

describe("value classes", () => {
  it.each([
    [0, true],
    [3.0, true],
    [9007199254740991, true],
    [9007199254740992, false],
    [2.5, false],
    [-1, false],
    [-0.5, false],
    ["3", false],
    [Number.POSITIVE_INFINITY, false],
    [Number.NaN, false],
    [null, false],
  ])("isCount(%s) is %s", (value, expected) => {
    expect(isCount(value)).toBe(expected);
  });

  it.each([
    [0, true],
    [1, true],
    [0.5, true],
    [1.0000000000000002, false],
    [-1e-300, false],
    ["0.5", false],
    [Number.NaN, false],
    [null, false],
  ])("isProbability(%s) is %s", (value, expected) => {
    expect(isProbability(value)).toBe(expected);
  });

  it.each([
    ["09af".repeat(16), true],
    ["09AF".repeat(16), false],
    ["0".repeat(63), false],
    ["0".repeat(65), false],
    ["g".repeat(64), false],
    [` ${"0".repeat(63)}`, false],
    [null, false],
  ])("isHex64(%j) is %s", (value, expected) => {
    expect(isHex64(value)).toBe(expected);
  });
});

describe("utf8ByteLength", () => {
  it.each([
    ["", 0],
    ["a", 1],
    ["\u00e9", 2],
    ["e\u0301", 3],
    ["\u20ac", 3],
    ["\u{1F600}", 4],
    ["\ud83d", 3],
    ["\ude00", 3],
    ["\ude00\ud83d", 6],
    ["a\ud83d", 4],
    ["\ud83d\ud83d\ude00", 7],
  ])("%j is %i bytes", (text, bytes) => {
    expect(utf8ByteLength(text)).toBe(bytes);
  });

  it("agrees with the web view's own encoder on arbitrary code units", () => {
    // Deterministic mixture of every UTF-16 class, unpaired surrogates included.
    let seed = 12345;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
    const pools = [0x7f, 0x7ff, 0xd7ff, 0xdbff, 0xdfff, 0xffff];
    for (let round = 0; round < 200; round++) {
      const units = Array.from({ length: next() % 40 }, () => {
        const top = pools[next() % pools.length] ?? 0x7f;
        return next() % (top + 1);
      });
      const text = String.fromCharCode(...units);
      expect(utf8ByteLength(text)).toBe(new TextEncoder().encode(text).length);
    }
  });
});
