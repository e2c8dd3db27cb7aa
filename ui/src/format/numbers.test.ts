import { formatDuration, formatGroupedInteger, formatPercent, formatSize } from "./numbers";

describe("formatDuration", () => {
  it.each([
    [0, "0 ns"],
    [999, "999 ns"],
    [1000, "1.00 µs"],
    [1125, "1.13 µs"],
    [9000, "9.00 µs"],
    [260000, "260.00 µs"],
    // The unit follows the threshold, not the rounded figure.
    [999_999, "1000.00 µs"],
    [1_000_000, "1.000 ms"],
    [12_345_678, "12.346 ms"],
    [999_999_999, "1000.000 ms"],
    [1e9, "1.000 s"],
    [1.5e9, "1.500 s"],
    [3_600e9, "3600.000 s"],
  ])("%d ns prints as %s", (nanoseconds, expected) => {
    expect(formatDuration(nanoseconds)).toBe(expected);
  });

  it("uses the micro sign, not the Greek mu", () => {
    expect(formatDuration(1000)).toContain("\u00b5");
    expect(formatDuration(1000)).not.toContain("\u03bc");
  });
});

describe("formatSize", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.00 KiB"],
    [1152, "1.13 KiB"],
    [2048, "2.00 KiB"],
    [18863, "18.42 KiB"],
    [65536, "64.00 KiB"],
    [1024 * 1024, "1024.00 KiB"],
  ])("%d bytes prints as %s", (bytes, expected) => {
    expect(formatSize(bytes)).toBe(expected);
  });
});

describe("formatPercent", () => {
  it.each([
    [0, "0.00%"],
    [0.5, "50.00%"],
    [1, "100.00%"],
    // 0.00125 × 100 is exactly the double 0.125: a tie, so it goes up.
    [0.00125, "0.13%"],
    [0.123456, "12.35%"],
    [0.99999, "100.00%"],
  ])("%s prints as %s", (fraction, expected) => {
    expect(formatPercent(fraction)).toBe(expected);
  });
});

describe("formatGroupedInteger", () => {
  it.each([0, 7, 999, 1000, 4096, 14756, 100000, 1234567, -1234567, Number.MAX_SAFE_INTEGER])(
    "%d groups as en-US prints it",
    (value) => {
      expect(formatGroupedInteger(value)).toBe(value.toLocaleString("en-US"));
    },
  );

  it("groups integers beyond the exact range digit for digit", () => {
    expect(formatGroupedInteger(1e21)).toBe("1,000,000,000,000,000,000,000");
  });
});
