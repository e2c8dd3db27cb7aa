import { useState } from "react";
import type { SequencePairRepresentation } from "../../bridge/types";
import { Metric, Panel } from "../../components";
import { formatSize } from "../../format";
import { ArchitectureSchematic } from "./ArchitectureSchematic";
import { SequenceGrid, type SequenceMode } from "./SequenceGrid";
import { TokenHistogram } from "./TokenHistogram";

export interface SequencePairPanelsProps {
  readonly representation: SequencePairRepresentation;
  /** The deployment's experiment id. */
  readonly experiment: string;
}

const MODES: ReadonlyArray<readonly [SequenceMode, string]> = [
  ["tokens", "Token IDs"],
  ["mask", "Window mask"],
];

/** The token-sequence pair: both grids under one display switch, the frequency profile, the encoder and the input's identity. */
export function SequencePairPanels({ representation, experiment }: SequencePairPanelsProps) {
  const [mode, setMode] = useState<SequenceMode>("tokens");
  const { first, second, sequence_length: length, kernel_width: kernel } = representation;
  return (
    <>
      <Panel
        index="02 / CANONICAL INPUT"
        title="Neural representation"
        aside={
          <div className="segment" role="group" aria-label="Sequence display">
            {MODES.map(([value, label]) => (
              <button key={value} type="button" aria-pressed={mode === value} onClick={() => setMode(value)}>
                {label}
              </button>
            ))}
          </div>
        }
      >
        <p className="small muted">
          Inspect every position with your pointer or arrow keys. Token IDs are categorical, not activation strengths.
        </p>
        <div className="sequence-legend">
          {mode === "tokens" ? (
            <>
              <span className="legend-square score" />
              {" Learned token "}
              <span className="legend-square unknown" />
              {" UNK (1) "}
              <span className="legend-square pad" />
              {" PAD (0)"}
            </>
          ) : (
            <>
              <span className="legend-square plum" />
              {" Valid convolution window "}
              <span className="legend-square pad" />
              {" Excluded window"}
            </>
          )}
        </div>
        <div className="report-grid sequence-pair">
          <SequenceGrid sequence={first} side="A" mode={mode} kernel={kernel} />
          <SequenceGrid sequence={second} side="B" mode={mode} kernel={kernel} />
        </div>
      </Panel>
      <div className="report-grid">
        <Panel index="03 / TOKEN STATISTICS" title="Frequency profile">
          <TokenHistogram first={first} second={second} />
        </Panel>
        <Panel index="04 / ARCHITECTURE" title="One encoder, two sources" className="architecture-panel">
          <ArchitectureSchematic length={length} kernel={kernel} experiment={experiment} />
          <div className="metric-grid">
            <Metric name="Positions / source" value={String(length)} />
            <Metric name="Kernel width" value={String(kernel)} />
            <Metric name="Embedding dimensions" value="16" />
            <Metric name="Convolution filters" value="32" />
          </div>
        </Panel>
      </div>
      <Panel index="05 / IDENTITY" title="Sequence provenance">
        <dl className="data-list">
          <div>
            <dt>Input payload</dt>
            <dd>{formatSize(representation.payload_bytes)}</dd>
          </div>
          {/* A deployment without a vocabulary has no digest to show, as in the deployment list. */}
          {representation.vocabulary_digest !== null ? (
            <div className="digest">
              <dt>Canonical vocabulary digest</dt>
              <dd>{representation.vocabulary_digest}</dd>
            </div>
          ) : null}
        </dl>
        <p className="small muted">
          The native interface provides retained counts, not original pre-truncation token counts.
        </p>
      </Panel>
    </>
  );
}
