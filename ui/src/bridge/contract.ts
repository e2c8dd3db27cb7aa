import { CONTRACT_ERROR } from "./errors";
import type { AnalysisRecord, EngineInfo, ReconstructionRecord } from "./types";
import { isCount, isFiniteNumber, isHex64, isProbability, utf8ByteLength } from "./values";

// Every native answer passes one of these checks before the page keeps or
// shows it. A record that passes is returned as the very object received:
// nothing is copied, and keys the checks do not name are ignored. A failure
// never says which condition failed; the user sees the one contract error.

type JsonObject = Readonly<Record<string, unknown>>;

const EXPERIMENT_ID = /^E(0[1-9]|10)$/;
const SEQUENCE_LENGTH = 1024;
const KERNEL_WIDTH = 3;
const MAX_TOKEN_ID = 127;
const PAD_ID = 0;
const UNK_ID = 1;

function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null;
}

function hasKey(record: JsonObject, key: string): boolean {
  return Object.hasOwn(record, key);
}

/** Throws the contract error when the condition is false. */
export function requireContract(condition: boolean): asserts condition {
  if (!condition) throw CONTRACT_ERROR;
}

function isEngineInfo(info: unknown): info is EngineInfo {
  if (!isObject(info)) return false;
  return (
    info.schema_version === 1 &&
    info.artifact_verified === true &&
    typeof info.experiment_id === "string" &&
    EXPERIMENT_ID.test(info.experiment_id) &&
    typeof info.model_family === "string" &&
    typeof info.representation === "string" &&
    isProbability(info.threshold) &&
    isHex64(info.artifact_sha256) &&
    hasKey(info, "vocabulary_digest") &&
    (info.vocabulary_digest === null || isHex64(info.vocabulary_digest)) &&
    isCount(info.parameter_count) &&
    isCount(info.artifact_bytes) &&
    isCount(info.vocabulary_bytes) &&
    isCount(info.max_source_bytes) &&
    info.max_source_bytes > 0 &&
    typeof info.development === "boolean"
  );
}

/** The deployment record of `engine_info`, also the `deployment` inside each analysis. */
export function checkEngineInfo(info: unknown): EngineInfo {
  requireContract(isEngineInfo(info));
  return info;
}

function isSameDeployment(deployment: EngineInfo, info: EngineInfo): boolean {
  return (
    deployment.artifact_sha256 === info.artifact_sha256 &&
    deployment.experiment_id === info.experiment_id &&
    deployment.vocabulary_digest === info.vocabulary_digest &&
    deployment.threshold === info.threshold
  );
}

function isPrediction(prediction: unknown, threshold: number): boolean {
  if (!isObject(prediction)) return false;
  const tolerance = prediction.parity_tolerance;
  return (
    isProbability(prediction.score) &&
    isProbability(prediction.threshold) &&
    prediction.threshold === threshold &&
    isFiniteNumber(prediction.logit) &&
    (prediction.class_id === 0 || prediction.class_id === 1) &&
    isFiniteNumber(prediction.signed_margin) &&
    hasKey(prediction, "parity_tolerance") &&
    (tolerance === null || (isFiniteNumber(tolerance) && tolerance >= 0))
  );
}

function isStageTimings(timings: unknown): boolean {
  if (!isObject(timings)) return false;
  const { validate, represent, infer, total } = timings;
  // Each count is below 2^53, so a double sum that rounds can only round up
  // past `total`, never below it: the comparison stays exact in effect.
  return (
    isCount(validate) &&
    isCount(represent) &&
    isCount(infer) &&
    isCount(total) &&
    validate + represent + infer <= total
  );
}

/**
 * The answer of `analyze_sources`. `info` is the deployment the page held when
 * the run started; the analysis must come from that same model. `sourceA` and
 * `sourceB` are the exact texts that were sent.
 */
export function checkAnalysis(result: unknown, info: EngineInfo, sourceA: string, sourceB: string): AnalysisRecord {
  requireContract(
    isObject(result) &&
      result.schema_version === 1 &&
      typeof result.analysis_id === "string" &&
      result.analysis_id !== "",
  );
  const deployment = checkEngineInfo(result.deployment);
  requireContract(
    isSameDeployment(deployment, info) &&
      isPrediction(result.prediction, deployment.threshold) &&
      isStageTimings(result.timings_ns) &&
      result.source_a_bytes === utf8ByteLength(sourceA) &&
      result.source_b_bytes === utf8ByteLength(sourceB),
  );
  return result as unknown as AnalysisRecord;
}

function countOf<T>(items: readonly T[], wanted: (item: T) => boolean): number {
  let count = 0;
  for (const item of items) if (wanted(item)) count++;
  return count;
}

/** One side of a sequence-pair representation; `length` ids and `length − kernelWidth + 1` window flags. */
export function checkSequence(side: unknown, length: number, kernelWidth: number): boolean {
  if (!isObject(side)) return false;
  const ids = side.token_ids;
  const mask = side.valid_window_mask;
  if (!Array.isArray(ids) || ids.length !== length) return false;
  if (!Array.isArray(mask) || mask.length !== length - kernelWidth + 1) return false;
  for (const id of ids) if (!isCount(id) || id > MAX_TOKEN_ID) return false;
  for (const flag of mask) if (typeof flag !== "boolean") return false;
  const { retained_tokens: retained, padding_tokens: padding, unknown_tokens: unknown, valid_windows: windows } = side;
  return (
    isCount(retained) &&
    isCount(padding) &&
    isCount(unknown) &&
    isCount(windows) &&
    retained + padding === length &&
    unknown <= retained &&
    windows === countOf(mask, (flag) => flag === true) &&
    retained === countOf(ids, (id) => id !== PAD_ID) &&
    unknown === countOf(ids, (id) => id === UNK_ID) &&
    typeof side.truncated === "boolean"
  );
}

function isFeature(feature: unknown): feature is { readonly id: string } {
  if (!isObject(feature)) return false;
  return (
    typeof feature.id === "string" &&
    typeof feature.name === "string" &&
    typeof feature.description === "string" &&
    typeof feature.operation === "string" &&
    typeof feature.orientation === "string" &&
    isProbability(feature.value)
  );
}

function isFeatureList(features: unknown): boolean {
  if (!Array.isArray(features) || (features.length !== 11 && features.length !== 22)) return false;
  const ids = new Set<string>();
  for (const feature of features) {
    if (!isFeature(feature) || ids.has(feature.id)) return false;
    ids.add(feature.id);
  }
  return true;
}

function isRepresentationOf(representation: JsonObject, deployment: EngineInfo): boolean {
  if (representation.kind === "sequence_pair") {
    return (
      deployment.representation === "sequence_pair" &&
      representation.vocabulary_digest === deployment.vocabulary_digest &&
      representation.sequence_length === SEQUENCE_LENGTH &&
      representation.kernel_width === KERNEL_WIDTH &&
      checkSequence(representation.first, SEQUENCE_LENGTH, KERNEL_WIDTH) &&
      checkSequence(representation.second, SEQUENCE_LENGTH, KERNEL_WIDTH)
    );
  }
  return (
    representation.kind === "handcrafted" &&
    deployment.representation !== "sequence_pair" &&
    isFeatureList(representation.features)
  );
}

/** The answer of `inspect_representation`, for the analysis the page holds. */
export function checkReconstruction(result: unknown, analysis: AnalysisRecord): ReconstructionRecord {
  requireContract(
    isObject(result) &&
      result.schema_version === 1 &&
      result.analysis_id === analysis.analysis_id &&
      result.reconstruction === "canonical_reconstruction" &&
      isCount(result.diagnostic_ns),
  );
  const representation = result.representation;
  requireContract(isObject(representation) && isCount(representation.payload_bytes));
  requireContract(isRepresentationOf(representation, analysis.deployment));
  return result as unknown as ReconstructionRecord;
}
