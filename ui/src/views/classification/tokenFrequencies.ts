import type { SequenceView } from "../../bridge/types";

const VOCABULARY_SIZE = 128;
const PAD_ID = 0;

export interface FrequencyRow {
  readonly id: number;
  readonly a: number;
  readonly b: number;
}

export interface FrequencyProfile {
  /** Ids seen on either side, most frequent combined first, ties by ascending id. */
  readonly rows: readonly FrequencyRow[];
  /** The largest single-side count, at least 1: the length of a full bar. */
  readonly scale: number;
}

function countIds(ids: readonly number[]): Uint32Array {
  const counts = new Uint32Array(VOCABULARY_SIZE);
  for (const id of ids) if (id !== PAD_ID && id >= 0 && id < VOCABULARY_SIZE) counts[id]! += 1;
  return counts;
}

/** How often each retained id occurs in each source; padding is not counted. */
export function tokenFrequencies(first: SequenceView, second: SequenceView): FrequencyProfile {
  const countsA = countIds(first.token_ids);
  const countsB = countIds(second.token_ids);
  const rows: FrequencyRow[] = [];
  let scale = 1;
  for (let id = PAD_ID + 1; id < VOCABULARY_SIZE; id++) {
    const a = countsA[id]!;
    const b = countsB[id]!;
    if (a === 0 && b === 0) continue;
    rows.push({ id, a, b });
    scale = Math.max(scale, a, b);
  }
  rows.sort((x, y) => y.a + y.b - (x.a + x.b) || x.id - y.id);
  return { rows, scale };
}
