import { useMemo, useState } from "react";
import type { SequenceView } from "../../bridge/types";
import { tokenFrequencies } from "./tokenFrequencies";

export interface TokenHistogramProps {
  readonly first: SequenceView;
  readonly second: SequenceView;
}

const COLLAPSED_ROWS = 12;

function idLabel(id: number): string {
  return `ID ${String(id).padStart(3, "0")}${id === 1 ? " / UNK" : ""}`;
}

/** Counts of each retained id in A and B, on one scale for both. */
export function TokenHistogram({ first, second }: TokenHistogramProps) {
  const [showAll, setShowAll] = useState(false);
  const { rows, scale } = useMemo(() => tokenFrequencies(first, second), [first, second]);
  const shown = showAll ? rows : rows.slice(0, COLLAPSED_ROWS);
  const width = (count: number) => `${(count / scale) * 100}%`;
  return (
    <>
      <div className="histogram-heading">
        <p className="small muted">Retained token IDs only; padding excluded. Sorted by combined count.</p>
        <button type="button" className="button secondary" onClick={() => setShowAll((all) => !all)}>
          {`${showAll ? "Top 12" : "Show all"} (${rows.length})`}
        </button>
      </div>
      <div className="hist-legend">
        <span className="legend-square score" />
        {" Source A "}
        <span className="legend-square plum" />
        {" Source B"}
      </div>
      <div className="histogram">
        {shown.map((row) => (
          <div className="hist-row" key={row.id}>
            <span className="mono">{idLabel(row.id)}</span>
            <span className="hist-bars">
              <span>
                <span className="hist-a" style={{ width: width(row.a) }} />
              </span>
              <span>
                <span className="hist-b" style={{ width: width(row.b) }} />
              </span>
            </span>
            <span className="mono">{`${row.a} / ${row.b}`}</span>
          </div>
        ))}
      </div>
      {rows.length === 0 ? <p className="small muted">No retained non-padding tokens.</p> : null}
    </>
  );
}
