import { useId } from "react";

export interface ArchitectureSchematicProps {
  /** Positions per source, L. */
  readonly length: number;
  /** Kernel width, k. */
  readonly kernel: number;
  readonly experiment: string;
}

// Fixed by the page: the data carries only L, k and the experiment.
const EMBEDDING_DIMENSIONS = 16;
const CONVOLUTION_FILTERS = 32;

const COLUMNS = [
  { side: "A", x: 32 },
  { side: "B", x: 328 },
] as const;

/** The shared encoder drawn once per source, joined by the comparison head. A drawing, not measured data. */
export function ArchitectureSchematic({ length, kernel, experiment }: ArchitectureSchematicProps) {
  const id = useId();
  const titleId = `${id}-title`;
  // A pattern is referenced through url(#…), so its id keeps to plain characters.
  const patternId = `architecture-grid-${id.replace(/[^A-Za-z0-9_-]/g, "")}`;
  const windows = length - kernel + 1;
  return (
    <div className="architecture">
      <svg viewBox="0 0 600 244" role="img" aria-labelledby={titleId}>
        <title id={titleId}>{`${experiment} shared encoder architecture, schematic; no measured activations`}</title>
        <defs>
          <pattern id={patternId} width={18} height={18} patternUnits="userSpaceOnUse">
            <path d="M18 0H0V18" fill="none" stroke="#fff" opacity={0.07} />
          </pattern>
        </defs>
        <rect width={600} height={244} fill={`url(#${patternId})`} />
        {COLUMNS.map(({ side, x }) => {
          const c = x + 120;
          return (
            <g key={side} textAnchor="middle" fill="#fff">
              <rect x={x} y={15} width={240} height={33} rx={3} stroke="#656570" style={{ fill: "var(--dark-surface)" }} />
              <text x={c} y={29} fontSize={11}>{`SOURCE ${side} · ${length} TOKENS`}</text>
              <text x={c} y={41} fontSize={9} fill="#bcbcc4">
                ENCODED IDS + MASK
              </text>
              <line x1={c} y1={48} x2={c} y2={62} stroke="#fff" opacity={0.7} />
              <rect x={x} y={62} width={240} height={74} rx={3} style={{ fill: "var(--brand-accent)" }} />
              <text x={c} y={84} fontSize={12}>
                SHARED ENCODER
              </text>
              <text x={c} y={101} fontSize={11}>{`Embedding ${length} × ${EMBEDDING_DIMENSIONS}`}</text>
              <text x={c} y={116} fontSize={11}>
                {`Conv1D ${windows} × ${CONVOLUTION_FILTERS} → Pool ${CONVOLUTION_FILTERS}`}
              </text>
              <path d={`M${c} 136V153H300V166`} fill="none" stroke="#fff" opacity={0.65} />
            </g>
          );
        })}
        <rect x={192} y={166} width={216} height={36} rx={3} style={{ fill: "var(--brand-hover)" }} />
        <g textAnchor="middle" fill="#fff">
          <text x={300} y={188} fontSize={12}>
            SYMMETRIC COMPARISON HEAD
          </text>
          <line x1={300} y1={202} x2={300} y2={214} stroke="#fff" />
          <text x={300} y={232} fontSize={11}>{`${experiment} / LOGIT → SCORE → CLASS`}</text>
        </g>
      </svg>
      <p>
        Architecture schematic only. Internal embedding vectors, convolution activations and feature attributions are
        not exposed by this native interface.
      </p>
    </div>
  );
}
