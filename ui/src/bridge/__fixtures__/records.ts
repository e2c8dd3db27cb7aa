// Native records as the desktop side writes them, for tests of the contract
// and of the session controller. Each builder returns a fresh, valid record.

import type {
  AnalysisRecord,
  EngineInfo,
  HandcraftedFeature,
  ReconstructionRecord,
  SequenceView,
} from "../types";

export const DIGEST_ARTIFACT = "3f".repeat(32);
export const DIGEST_VOCABULARY = "a0".repeat(32);

export function engineInfo(): EngineInfo {
  return {
    schema_version: 1,
    experiment_id: "E10",
    model_family: "siamese_cnn",
    representation: "sequence_pair",
    parameter_count: 3649,
    threshold: 0.5,
    artifact_sha256: DIGEST_ARTIFACT,
    vocabulary_digest: DIGEST_VOCABULARY,
    artifact_bytes: 14756,
    vocabulary_bytes: 4107,
    max_source_bytes: 65536,
    development: true,
    artifact_verified: true,
  };
}

/**
 * The analysis of `sourceA` and `sourceB` under `info`, with the byte counts
 * that the native side reports for those texts (ASCII unless told otherwise).
 */
export function analysisRecord(
  analysisId = "1",
  sourceABytes = 0,
  sourceBBytes = 0,
  info: EngineInfo = engineInfo(),
): AnalysisRecord {
  return {
    schema_version: 1,
    analysis_id: analysisId,
    deployment: { ...info },
    prediction: {
      score: 0.75,
      logit: 1.0986122886681098,
      threshold: info.threshold,
      class_id: 1,
      signed_margin: 0.25,
      parity_tolerance: 1e-5,
    },
    timings_ns: { validate: 1200, represent: 35000, infer: 81000, total: 120000 },
    source_a_bytes: sourceABytes,
    source_b_bytes: sourceBBytes,
  };
}

/** A side of `tokens` tokens, ids cycling over 2..127 with the given positions set to the unknown id. */
export function sequenceView(tokens: number, unknownAt: readonly number[] = []): SequenceView {
  const retained = Math.min(tokens, 1024);
  const ids = Array.from({ length: 1024 }, (_, i) => (i < retained ? 2 + (i % 126) : 0));
  for (const position of unknownAt) ids[position] = 1;
  const mask = Array.from({ length: 1022 }, (_, j) =>
    tokens > 1024 ? j !== 510 && j !== 511 : j < tokens - 2,
  );
  return {
    token_ids: ids,
    retained_tokens: retained,
    padding_tokens: 1024 - retained,
    unknown_tokens: unknownAt.length,
    valid_window_mask: mask,
    valid_windows: mask.filter(Boolean).length,
    truncated: tokens > 1024,
  };
}

export function reconstructionRecord(analysis: AnalysisRecord): ReconstructionRecord {
  return {
    schema_version: 1,
    analysis_id: analysis.analysis_id,
    reconstruction: "canonical_reconstruction",
    diagnostic_ns: 48211,
    representation: {
      kind: "sequence_pair",
      vocabulary_digest: analysis.deployment.vocabulary_digest,
      sequence_length: 1024,
      kernel_width: 3,
      first: sequenceView(12, [4]),
      second: sequenceView(1500),
      payload_bytes: 2048,
    },
  };
}

export function handcraftedReconstruction(analysis: AnalysisRecord, features: number): ReconstructionRecord {
  const list: HandcraftedFeature[] = Array.from({ length: features }, (_, i) => ({
    id: `f${i}`,
    name: `Feature ${i}`,
    description: "Share of matching identifiers.",
    operation: "jaccard",
    orientation: "similarity",
    value: i / features,
  }));
  return {
    schema_version: 1,
    analysis_id: analysis.analysis_id,
    reconstruction: "canonical_reconstruction",
    diagnostic_ns: 0,
    representation: { kind: "handcrafted", representation: "lexical_features", features: list, payload_bytes: 88 },
  };
}

/** A deep copy of `record` after `change`; the copy is loosely typed so that tests can break it freely. */
export function altered(record: object, change: (copy: any) => void): unknown {
  const copy = structuredClone(record);
  change(copy);
  return copy;
}
