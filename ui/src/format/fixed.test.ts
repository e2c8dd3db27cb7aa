import { formatFixed } from "./fixed";

describe("formatFixed", () => {
  it.each([
    // Exact ties go away from zero.
    [1.125, 2, "1.13"],
    [-1.125, 2, "-1.13"],
    [0.125, 2, "0.13"],
    [2.5, 0, "3"],
    [-2.5, 0, "-3"],
    [0.5, 0, "1"],
    // Decided on the stored binary value, not on the shortest decimal.
    [1.005, 2, "1.00"],
    [1.015, 2, "1.01"],
    [0.045, 2, "0.04"],
    [8.345, 2, "8.35"],
    // Sign follows the number even when the digits round to zero; -0 has none.
    [-0.0000001, 6, "-0.000000"],
    [-0, 6, "0.000000"],
    [0, 0, "0"],
    [0, 3, "0.000"],
    // Magnitudes beyond where shortest-decimal text switches to exponent form.
    [1e21, 2, "1000000000000000000000.00"],
    [2 ** 70, 0, "1180591620717411303424"],
    [5e-324, 2, "0.00"],
    [1e-7, 8, "0.00000010"],
    [123.456, 1, "123.5"],
    [0.1, 20, "0.10000000000000000555"],
  ])("%s with %i decimals is %s", (value, decimals, expected) => {
    expect(formatFixed(value, decimals)).toBe(expected);
  });

  it("prints the largest double with all its integer digits", () => {
    const text = formatFixed(Number.MAX_VALUE, 0);
    expect(text).toHaveLength(309);
    expect(text.startsWith("17976931348623157")).toBe(true);
    expect(BigInt(text)).toBe(BigInt(Number.MAX_VALUE));
  });

  it.each([
    [NaN, "NaN"],
    [Infinity, "Infinity"],
    [-Infinity, "-Infinity"],
  ])("prints the non-finite %s as text", (value, expected) => {
    expect(formatFixed(value, 2)).toBe(expected);
  });

  it("clamps a decimal count outside 0 to 100", () => {
    expect(formatFixed(1.5, -3)).toBe("2");
    expect(formatFixed(1, 500)).toBe(`1.${"0".repeat(100)}`);
  });

  // The language's own toFixed is specified on the exact value with ties to
  // the larger magnitude, below 1e21: an independent oracle over many values.
  it("agrees with toFixed on random doubles of every scale", () => {
    let state = 0x2545f491;
    const next = () => {
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      return (state >>> 0) / 2 ** 32;
    };
    for (let i = 0; i < 20000; i++) {
      const magnitude = 10 ** Math.floor(next() * 26 - 8);
      const value = (next() - 0.5) * 2 * magnitude;
      const decimals = Math.floor(next() * 9);
      if (Math.abs(value) >= 1e21) continue;
      const expected = value.toFixed(decimals);
      const actual = formatFixed(value, decimals);
      if (actual !== expected) expect({ value, decimals, actual }).toEqual({ value, decimals, actual: expected });
    }
    // Halves of small integers scaled down are the ties that matter most.
    for (let n = -2000; n <= 2000; n++) {
      for (const decimals of [0, 1, 2, 3]) {
        const value = (n + 0.5) / 10 ** decimals;
        expect(formatFixed(value, decimals)).toBe(value.toFixed(decimals));
      }
    }
  });
});
