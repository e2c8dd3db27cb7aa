// Records that cross from the native side to the page, as the native writer
// emits them. A record that passes its contract check is kept exactly as
// received, so these types describe the received JSON, key for key. Keys the
// checks do not name may be present and are ignored.

/** The loaded model deployment: the answer of `engine_info`, and `deployment` in every analysis. */
export interface EngineInfo {
  readonly schema_version: 1;
  /** "E01" to "E10"; the shipped model is "E10". */
  readonly experiment_id: string;
  readonly model_family: string;
  readonly representation: string;
  readonly parameter_count: number;
  /** Decision threshold, 0 to 1. */
  readonly threshold: number;
  /** 64 lower-case hexadecimal digits. */
  readonly artifact_sha256: string;
  /** 64 lower-case hexadecimal digits, or null when the engine holds no vocabulary. */
  readonly vocabulary_digest: string | null;
  readonly artifact_bytes: number;
  readonly vocabulary_bytes: number;
  /** UTF-8 byte limit of each source. */
  readonly max_source_bytes: number;
  readonly development: boolean;
  readonly artifact_verified: boolean;
}

/** The native name of the same record. */
export type DeploymentInfo = EngineInfo;

export interface Prediction {
  readonly score: number;
  readonly logit: number;
  readonly threshold: number;
  /** 1 is "Similar"; the page shows the native class as it comes. */
  readonly class_id: 0 | 1;
  readonly signed_margin: number;
  readonly parity_tolerance: number | null;
}

/** Stage durations in nanoseconds; the three stages sum to at most `total`. */
export interface StageTimings {
  readonly validate: number;
  readonly represent: number;
  readonly infer: number;
  readonly total: number;
}

/** The answer of `analyze_sources`. */
export interface AnalysisRecord {
  readonly schema_version: 1;
  readonly analysis_id: string;
  readonly deployment: EngineInfo;
  readonly prediction: Prediction;
  readonly timings_ns: StageTimings;
  readonly source_a_bytes: number;
  readonly source_b_bytes: number;
}

/** One source's token sequence as the network saw it. */
export interface SequenceView {
  /** 1,024 ids, each 0 to 127; 0 pads, 1 is the unknown token. */
  readonly token_ids: readonly number[];
  readonly retained_tokens: number;
  readonly padding_tokens: number;
  readonly unknown_tokens: number;
  /** One flag per width-3 window: 1,022 entries. */
  readonly valid_window_mask: readonly boolean[];
  readonly valid_windows: number;
  readonly truncated: boolean;
}

export interface SequencePairRepresentation {
  readonly kind: "sequence_pair";
  /** Equal to the deployment's digest, so null when the deployment has none. */
  readonly vocabulary_digest: string | null;
  readonly sequence_length: 1024;
  readonly kernel_width: 3;
  readonly first: SequenceView;
  readonly second: SequenceView;
  readonly payload_bytes: number;
}

export interface HandcraftedFeature {
  readonly id: string;
  readonly name: string;
  readonly description: string;
  readonly operation: string;
  readonly orientation: string;
  /** 0 to 1. */
  readonly value: number;
}

export interface HandcraftedRepresentation {
  readonly kind: "handcrafted";
  /** The representation's name; the contract does not check it, so it is shown through `formatLabel` as it comes. */
  readonly representation: unknown;
  /** Exactly 11 or 22 entries with distinct ids. */
  readonly features: readonly HandcraftedFeature[];
  readonly payload_bytes: number;
}

export type Representation = SequencePairRepresentation | HandcraftedRepresentation;

/** The answer of `inspect_representation`. */
export interface ReconstructionRecord {
  readonly schema_version: 1;
  readonly analysis_id: string;
  readonly reconstruction: "canonical_reconstruction";
  readonly diagnostic_ns: number;
  readonly representation: Representation;
}

/** The answer of `import_source` when the user chose a file; a cancelled dialog answers null. */
export interface ImportedSource {
  readonly name: string;
  readonly text: string;
  readonly bytes: number;
}

/**
 * The one failure value the page shows: a native error record reduced to its
 * two fields, or one of the page's own (`CABREL_UI_CONTRACT`, `CABREL_UI_IPC`).
 * Thrown and rejected as a plain record, never as an exception class.
 */
export interface ErrorRecord {
  readonly code: string;
  readonly message: string;
}
