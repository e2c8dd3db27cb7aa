import { useId, useMemo, useState, type KeyboardEvent, type SyntheticEvent } from "react";
import type { SequenceView } from "../../bridge/types";

export type SequenceMode = "tokens" | "mask";

export const GRID_COLUMNS = 32;
const CELL = 10;

export interface SequenceGridProps {
  readonly sequence: SequenceView;
  readonly side: "A" | "B";
  readonly mode: SequenceMode;
  /** The convolution's kernel width: a window starting at p covers p … p + kernel − 1. */
  readonly kernel: number;
}

const KEY_STEPS: Readonly<Record<string, number>> = {
  ArrowRight: 1,
  ArrowLeft: -1,
  ArrowDown: GRID_COLUMNS,
  ArrowUp: -GRID_COLUMNS,
};

function cellFill(mode: SequenceMode, value: number | boolean): string {
  if (mode === "mask") return value === true ? "var(--brand-accent)" : "var(--surface-secondary)";
  if (value === 0) return "var(--surface-secondary)";
  if (value === 1) return "var(--unknown-color)";
  return "var(--brand-hover)";
}

function tokenKind(id: number): string {
  if (id === 0) return "PAD";
  if (id === 1) return "UNK";
  return "learned vocabulary entry";
}

/** The position a key moves to, clamped to the ends; null for keys the grid leaves alone. */
function keyTarget(key: string, position: number, count: number): number | null {
  let target: number;
  if (key === "Home") target = 0;
  else if (key === "End") target = count - 1;
  else {
    const step = KEY_STEPS[key];
    if (step === undefined) return null;
    target = position + step;
  }
  return Math.max(0, Math.min(count - 1, target));
}

function positionOf(event: SyntheticEvent): number | null {
  const cell = (event.target as Element).closest?.("[data-position]");
  if (!cell) return null;
  const position = Number(cell.getAttribute("data-position"));
  return Number.isInteger(position) ? position : null;
}

/** One source's ids or window flags as a 32-column grid with a keyboard and pointer readout. */
export function SequenceGrid({ sequence, side, mode, kernel }: SequenceGridProps) {
  const [selected, setSelected] = useState(0);
  const readoutId = useId();
  const values: readonly (number | boolean)[] = mode === "tokens" ? sequence.token_ids : sequence.valid_window_mask;
  const count = values.length;
  // The selection is kept across modes and only clamped for display, so that
  // switching back to the longer ids restores it.
  const position = Math.max(0, Math.min(selected, count - 1));
  const rows = Math.ceil(count / GRID_COLUMNS);

  // The cells change only with the data; a new selection redraws the frame alone.
  const cells = useMemo(
    () =>
      values.map((value, p) => (
        <rect
          key={p}
          className="token-cell"
          data-position={p}
          x={(p % GRID_COLUMNS) * CELL + 1}
          y={Math.floor(p / GRID_COLUMNS) * CELL + 1}
          width={8}
          height={8}
          rx={0.7}
          style={{ fill: cellFill(mode, value) }}
        />
      )),
    [values, mode],
  );

  function select(event: SyntheticEvent) {
    const target = positionOf(event);
    if (target !== null) setSelected(target);
  }

  function onKeyDown(event: KeyboardEvent<SVGSVGElement>) {
    const target = keyTarget(event.key, position, count);
    if (target === null) return;
    event.preventDefault();
    setSelected(target);
  }

  const value = values[position];
  const detail =
    mode === "tokens"
      ? `Token ID ${String(value)} · ${tokenKind(value as number)}`
      : `Window ${position}\u2013${position + kernel - 1} · ${value === true ? "valid" : "excluded"}`;

  return (
    <section className="sequence-card">
      <div className="sequence-title">
        <div className="eyebrow">{`SOURCE ${side} / ${mode === "tokens" ? "ENCODING" : "VALID WINDOWS"}`}</div>
        <span className="tag">{`${count} positions`}</span>
      </div>
      <svg
        className="sequence-grid"
        viewBox={`0 0 ${GRID_COLUMNS * CELL} ${rows * CELL}`}
        tabIndex={0}
        role="group"
        aria-label={`Source ${side} ${mode} grid; use arrow keys to inspect cells`}
        aria-describedby={readoutId}
        onPointerOver={select}
        onClick={select}
        onKeyDown={onKeyDown}
      >
        {cells}
        {sequence.truncated ? (
          <line
            className="seam"
            x1={0}
            y1={160}
            x2={320}
            y2={160}
            strokeWidth={1.2}
            strokeDasharray="4 2"
            pointerEvents="none"
            style={{ stroke: "var(--carbon)" }}
          />
        ) : null}
        <rect
          className="selection"
          x={(position % GRID_COLUMNS) * CELL + 0.25}
          y={Math.floor(position / GRID_COLUMNS) * CELL + 0.25}
          width={9.5}
          height={9.5}
          rx={1}
          fill="none"
          strokeWidth={1.4}
          pointerEvents="none"
          style={{ stroke: "var(--carbon)" }}
        />
      </svg>
      <div className="token-readout" id={readoutId} aria-live="polite">
        <span>{`INDEX ${String(position).padStart(4, "0")} / ZERO-BASED`}</span>
        <strong>{detail}</strong>
      </div>
      <div className="sequence-stats">
        <div>
          <strong>{sequence.retained_tokens}</strong>Retained
        </div>
        <div>
          <strong>{sequence.padding_tokens}</strong>Padding
        </div>
        <div>
          <strong>{sequence.unknown_tokens}</strong>Unknown
        </div>
        <div>
          <strong>{sequence.valid_windows}</strong>Valid windows
        </div>
      </div>
      <p className="small muted">
        {sequence.truncated
          ? "Truncated: first and last 512 tokens retained; two seam-crossing convolution windows are excluded."
          : "No truncation reported for this sequence."}
      </p>
    </section>
  );
}
