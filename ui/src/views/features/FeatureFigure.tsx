import type { JSX } from "react";
import type { FigureKind } from "./figureKind";

export interface FeatureFigureProps {
  readonly kind: FigureKind;
  /** The accessible name of the drawing. */
  readonly label: string;
}

const BRAND_HOVER = { fill: "var(--brand-hover)" };
const BRAND_ACCENT = { fill: "var(--brand-accent)" };
const CARBON_STROKE = { stroke: "var(--carbon)" };

function VectorAgreement() {
  return (
    <>
      <g fill="none" style={{ stroke: "var(--border)" }}>
        <path d="M30 20V150H260" />
        {[120, 90, 60].map((y) => (
          <line key={`h${y}`} x1={30} y1={y} x2={260} y2={y} />
        ))}
        {[60, 100, 140, 180, 220].map((x) => (
          <line key={`v${x}`} x1={x} y1={20} x2={x} y2={150} />
        ))}
      </g>
      <line x1={30} y1={150} x2={194} y2={36} strokeWidth={3} style={{ stroke: "var(--brand-hover)" }} />
      <line x1={30} y1={150} x2={241} y2={94} strokeWidth={3} style={{ stroke: "var(--brand-hover)" }} />
      <line x1={30} y1={150} x2={241} y2={94} strokeWidth={3} style={{ stroke: "var(--brand-accent)" }} />
      <path d="M70 122A49 49 0 0 1 77 137" fill="none" strokeDasharray="3 2" style={CARBON_STROKE} />
      <text x={200} y={34}>
        A
      </text>
      <text x={247} y={94}>
        B
      </text>
      <text x={83} y={126}>
        θ
      </text>
    </>
  );
}

function SetOverlap() {
  return (
    <>
      <circle cx={105} cy={80} r={57} opacity={0.22} style={{ ...BRAND_HOVER, stroke: "var(--brand-hover)" }} />
      <circle cx={175} cy={80} r={57} opacity={0.22} style={{ ...BRAND_ACCENT, stroke: "var(--brand-accent)" }} />
      <text x={75} y={84}>
        A
      </text>
      <text x={195} y={84}>
        B
      </text>
      <text x={140} y={84} textAnchor="middle">
        A ∩ B
      </text>
      <text x={140} y={158} textAnchor="middle">
        A ∪ B
      </text>
    </>
  );
}

function ScalarDifference() {
  return (
    <>
      <text x={20} y={24}>
        Source A
      </text>
      <rect x={20} y={34} width={150} height={24} style={BRAND_HOVER} />
      <text x={20} y={86}>
        Source B
      </text>
      <rect x={20} y={96} width={210} height={24} style={BRAND_ACCENT} />
      <path d="M170 58V143H230V120" fill="none" strokeDasharray="3 2" style={CARBON_STROKE} />
      <text x={200} y={160} textAnchor="middle">
        Difference
      </text>
    </>
  );
}

function CanonicalOperation() {
  return (
    <>
      <rect x={20} y={28} width={96} height={36} style={{ fill: "var(--brand-tint)" }} />
      <rect x={164} y={28} width={96} height={36} style={{ fill: "var(--brand-tint)" }} />
      <text x={68} y={50} textAnchor="middle">
        A
      </text>
      <text x={212} y={50} textAnchor="middle">
        B
      </text>
      <path d="M68 64V90H140M212 64V90H140V107" fill="none" style={CARBON_STROKE} />
      <rect x={80} y={107} width={120} height={36} style={BRAND_ACCENT} />
      <text x={140} y={130} textAnchor="middle" fill="#fff">
        Metric
      </text>
    </>
  );
}

const FIGURES: Readonly<Record<FigureKind, () => JSX.Element>> = {
  vector: VectorAgreement,
  set: SetOverlap,
  scalar: ScalarDifference,
  canonical: CanonicalOperation,
};

/** A conceptual drawing of an operation; nothing in it depends on a feature's value. */
export function FeatureFigure({ kind, label }: FeatureFigureProps) {
  const Figure = FIGURES[kind];
  return (
    <svg viewBox="0 0 280 178" role="img" aria-label={label} data-figure={kind}>
      <Figure />
    </svg>
  );
}
