import { useId } from "react";
import type { Prediction } from "../../bridge/types";
import { classLabel, formatFixed } from "../../format";

export interface DecisionBoundaryProps {
  readonly prediction: Prediction;
}

const LEFT = 20;
const WIDTH = 360;
const TICKS = Array.from({ length: 11 }, (_, t) => LEFT + 36 * t);

/** Maps a value of 0…1 onto the track. */
function scaleX(value: number): number {
  return LEFT + WIDTH * value;
}

/**
 * The score against the threshold on the 0…1 decision space. The class named
 * is the native one; nothing here derives a class from the score.
 */
export function DecisionBoundary({ prediction }: DecisionBoundaryProps) {
  const titleId = useId();
  const { score, threshold } = prediction;
  const thresholdX = scaleX(threshold);
  return (
    <div className="boundary">
      <svg viewBox="0 0 400 114" role="img" aria-labelledby={titleId}>
        <title id={titleId}>
          {`Score ${String(score)}, threshold ${String(threshold)}, native decision ${classLabel(prediction)}`}
        </title>
        <rect x={LEFT} y={41} width={WIDTH} height={18} rx={2} style={{ fill: "var(--surface-secondary)" }} />
        <rect
          className="similar-region"
          x={thresholdX}
          y={41}
          width={WIDTH * (1 - threshold)}
          height={18}
          style={{ fill: "var(--brand-tint)" }}
        />
        {TICKS.map((x) => (
          <line key={x} x1={x} y1={64} x2={x} y2={70} style={{ stroke: "var(--graphite)" }} />
        ))}
        <line
          className="threshold-line"
          x1={thresholdX}
          y1={24}
          x2={thresholdX}
          y2={76}
          strokeWidth={1.5}
          strokeDasharray="4 3"
          style={{ stroke: "var(--carbon)" }}
        />
        <circle
          className="marker"
          cx={scaleX(score)}
          cy={50}
          r={7}
          stroke="#fff"
          strokeWidth={2}
          style={{ fill: "var(--brand-hover)" }}
        />
        <text className="svg-mono" x={20} y={90} textAnchor="start" style={{ fill: "var(--graphite)" }}>
          0.0
        </text>
        <text className="svg-mono" x={380} y={90} textAnchor="end" style={{ fill: "var(--graphite)" }}>
          1.0
        </text>
        <text className="svg-mono" x={20} y={15} style={{ fill: "var(--graphite)" }}>
          DECISION SPACE
        </text>
      </svg>
      <div className="boundary-legend">
        <span className="legend-square threshold" />
        {" Threshold "}
        <b>{formatFixed(threshold, 6)}</b>
        {" "}
        <span className="legend-square score" />
        {" Score "}
        <b>{formatFixed(score, 6)}</b>
      </div>
    </div>
  );
}
