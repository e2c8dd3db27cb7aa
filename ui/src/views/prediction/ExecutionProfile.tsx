import type { StageTimings } from "../../bridge/types";
import { Tip } from "../../components";
import { formatDuration, formatFixed, timingSegments } from "../../format";

export interface ExecutionProfileProps {
  readonly timings: StageTimings;
}

export const TIMING_TIP =
  "Validation, representation extraction and inference measured by the native engine; excludes IPC, rendering and later diagnostics. Other measured time is the residual, not a separately instrumented stage.";

/** A segment's share of the total in percent; nothing is measured when the total is 0. */
function share(value: number, total: number): number {
  return total === 0 ? 0 : (value / total) * 100;
}

/** The native stages as a total, one stacked bar and a row per stage. Each share is rounded by itself. */
export function ExecutionProfile({ timings }: ExecutionProfileProps) {
  const segments = timingSegments(timings);
  const { total } = timings;
  const label = segments.map((segment) => `${segment.name}: ${String(segment.value)} nanoseconds`).join(", ");
  return (
    <>
      <div className="timing-total">
        <strong>{formatDuration(total)}</strong>
        <span>
          {"Measured native pipeline "}
          <Tip text={TIMING_TIP} />
        </span>
      </div>
      <div className="timing-stack" role="img" aria-label={label}>
        {segments.map((segment) => (
          <span
            key={segment.name}
            style={{ width: `${share(segment.value, total)}%`, background: segment.color }}
          />
        ))}
      </div>
      <div className="timing-rows">
        {segments.map((segment) => (
          <div key={segment.name}>
            <span>
              <span className="legend-square" style={{ background: segment.color }} />
              {` ${segment.name}`}
            </span>
            <b>{formatDuration(segment.value)}</b>
            <span className="mono muted">{`${formatFixed(share(segment.value, total), 2)}%`}</span>
          </div>
        ))}
      </div>
    </>
  );
}
