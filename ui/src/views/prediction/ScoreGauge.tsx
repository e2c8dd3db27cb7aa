import { useId } from "react";
import { formatPercent } from "../../format";

export interface ScoreGaugeProps {
  /** 0 to 1. */
  readonly score: number;
}

// The upper half of a circle of radius 126 around (160, 164), left to right.
const ARC = "M34 164 A126 126 0 0 1 286 164";
const CENTRE_X = 160;
const CENTRE_Y = 164;
const TICKS = Array.from({ length: 11 }, (_, t) => {
  const angle = (Math.PI * t) / 10;
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return {
    x1: CENTRE_X - 145 * cos,
    y1: CENTRE_Y - 145 * sin,
    x2: CENTRE_X - 138 * cos,
    y2: CENTRE_Y - 138 * sin,
  };
});

/** The score on a semicircle from 0 at the left to 1 at the right, in the panel's text colour. */
export function ScoreGauge({ score }: ScoreGaugeProps) {
  const titleId = useId();
  const percent = formatPercent(score);
  // Path length 100 makes the dash read directly as the drawn share of the arc.
  const dash = `${score * 100} 100`;
  return (
    <div className="gauge-wrap">
      <svg className="score-gauge" viewBox="0 0 320 202" role="img" aria-labelledby={titleId}>
        <title id={titleId}>{`Native model score ${percent}`}</title>
        <path d={ARC} pathLength={100} fill="none" stroke="currentColor" strokeWidth={20} opacity={0.16} />
        <path
          className="gauge-arc"
          d={ARC}
          pathLength={100}
          fill="none"
          stroke="currentColor"
          strokeWidth={20}
          strokeDasharray={dash}
          style={{ ["--arc" as string]: dash }}
        />
        {TICKS.map((tick, t) => (
          <line key={t} {...tick} stroke="currentColor" opacity={0.7} />
        ))}
        <text className="gauge-number" x={160} y={135} textAnchor="middle" fill="currentColor">
          {percent}
        </text>
        <text className="gauge-label" x={160} y={156} textAnchor="middle" fill="currentColor">
          NATIVE SCORE
        </text>
        <text className="gauge-label" x={25} y={188} textAnchor="start" fill="currentColor">
          0.00
        </text>
        <text className="gauge-label" x={295} y={188} textAnchor="end" fill="currentColor">
          1.00
        </text>
      </svg>
    </div>
  );
}
