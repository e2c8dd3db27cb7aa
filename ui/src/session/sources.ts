import type { SourcePair, SourceRecord } from "./types";

/** The source limit while the page holds no engine info; afterwards the engine's `max_source_bytes`. */
export const MAX_SOURCE_BYTES = 65536;

export function emptySource(name: string): SourceRecord {
  return Object.freeze({ text: "", name });
}

export const INITIAL_SOURCES: SourcePair = Object.freeze([emptySource("source_a.py"), emptySource("source_b.py")]);

/** What "Load example" puts into A and B: the same function written two ways. */
export const EXAMPLE_SOURCES: SourcePair = Object.freeze([
  Object.freeze({ name: "square.py", text: "def square(x):\n    return x * x\n" }),
  Object.freeze({ name: "calculate.py", text: "def square(n):\n    return n ** 2\n" }),
]);
