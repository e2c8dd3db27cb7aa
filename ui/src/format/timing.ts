import type { StageTimings } from "../bridge/types";

export interface TimingSegment {
  readonly name: string;
  /** Nanoseconds. */
  readonly value: number;
  /** A reference to a style-sheet colour token, usable as a CSS value. */
  readonly color: string;
}

/** The execution profile's four segments in display order; the last is the unmeasured residual of `total`. */
export function timingSegments(timings: StageTimings): readonly TimingSegment[] {
  const { validate, represent, infer, total } = timings;
  // The contract keeps the stages within the total; never draw a negative residual regardless.
  const other = Math.max(0, total - validate - represent - infer);
  return [
    { name: "Source validation", value: validate, color: "var(--graphite)" },
    { name: "Representation", value: represent, color: "var(--brand-accent)" },
    { name: "Native inference", value: infer, color: "var(--brand-hover)" },
    { name: "Other measured time", value: other, color: "var(--border)" },
  ];
}
