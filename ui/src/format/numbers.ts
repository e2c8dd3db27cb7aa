import { formatFixed } from "./fixed";

const MICRO_SIGN = "\u00b5";

/** A fraction as a percentage with 2 decimals: 0.5 gives "50.00%". */
export function formatPercent(fraction: number): string {
  return `${formatFixed(fraction * 100, 2)}%`;
}

/**
 * Nanoseconds in the unit of the first threshold reached. The unit follows
 * the threshold, not the rounded figure, so 999,999 ns is "1000.00 µs".
 */
export function formatDuration(nanoseconds: number): string {
  if (nanoseconds >= 1e9) return `${formatFixed(nanoseconds / 1e9, 3)} s`;
  if (nanoseconds >= 1e6) return `${formatFixed(nanoseconds / 1e6, 3)} ms`;
  if (nanoseconds >= 1e3) return `${formatFixed(nanoseconds / 1e3, 2)} ${MICRO_SIGN}s`;
  return `${formatFixed(nanoseconds, 0)} ns`;
}

/** Bytes, or KiB with 2 decimals from 1024 on; there is no larger unit. */
export function formatSize(bytes: number): string {
  if (bytes >= 1024) return `${formatFixed(bytes / 1024, 2)} KiB`;
  return `${formatFixed(bytes, 0)} B`;
}

/** An integer with its digits grouped by commas in threes, as en-US prints it: "4,096". */
export function formatGroupedInteger(value: number): string {
  const text = formatFixed(value, 0);
  if (!/\d/.test(text)) return text;
  const sign = text.startsWith("-") ? "-" : "";
  const digits = sign ? text.slice(1) : text;
  return sign + digits.replace(/\B(?=(\d{3})+$)/g, ",");
}
