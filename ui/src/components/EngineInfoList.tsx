import type { EngineInfo } from "../bridge/types";
import { formatGroupedInteger, formatLabel } from "../format";

export interface EngineInfoListProps {
  readonly info: EngineInfo;
}

/** The deployment record as a description list, with its digests in full-width rows. */
export function EngineInfoList({ info }: EngineInfoListProps) {
  const rows: ReadonlyArray<readonly [string, string]> = [
    ["Experiment", info.experiment_id],
    ["Model family", formatLabel(info.model_family)],
    ["Representation", formatLabel(info.representation)],
    ["Parameters", formatGroupedInteger(info.parameter_count)],
    ["Artifact size", `${formatGroupedInteger(info.artifact_bytes)} B`],
    ["Vocabulary size", `${formatGroupedInteger(info.vocabulary_bytes)} B`],
    ["Integrity", info.artifact_verified ? "Verified" : "Unverified"],
    ["Deployment", info.development ? "Development / provisional" : "Release"],
  ];
  return (
    <dl className="data-list">
      {rows.map(([label, value]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
      <div className="digest">
        <dt>Artifact SHA-256</dt>
        <dd>{info.artifact_sha256}</dd>
      </div>
      {info.vocabulary_digest !== null ? (
        <div className="digest">
          <dt>Canonical vocabulary digest</dt>
          <dd>{info.vocabulary_digest}</dd>
        </div>
      ) : null}
    </dl>
  );
}
