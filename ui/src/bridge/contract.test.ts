import {
  altered,
  analysisRecord,
  DIGEST_ARTIFACT,
  engineInfo,
  handcraftedReconstruction,
  reconstructionRecord,
  sequenceView,
} from "./__fixtures__/records";
import { checkAnalysis, checkEngineInfo, checkReconstruction, checkSequence, requireContract } from "./contract";
import { CONTRACT_ERROR } from "./errors";

type Change = (copy: any) => void;

const UPPER_DIGEST = DIGEST_ARTIFACT.toUpperCase();

function contractFailure(run: () => unknown): unknown {
  try {
    run();
  } catch (thrown) {
    return thrown;
  }
  return "passed";
}

describe("requireContract", () => {
  it("throws the contract record itself, not an exception class", () => {
    expect(() => requireContract(true)).not.toThrow();
    const thrown = contractFailure(() => requireContract(false));
    expect(thrown).toBe(CONTRACT_ERROR);
    expect(thrown).not.toBeInstanceOf(Error);
    expect(thrown).toEqual({
      code: "CABREL_UI_CONTRACT",
      message: "The native response is incompatible with this version of Cabrel.",
    });
  });
});

describe("checkEngineInfo", () => {
  it("returns the very record received, unknown keys included", () => {
    const info = { ...engineInfo(), build: "nightly" };
    expect(checkEngineInfo(info)).toBe(info);
  });

  it.each<[string, Change]>([
    ["experiment E01", (r) => (r.experiment_id = "E01")],
    ["experiment E10", (r) => (r.experiment_id = "E10")],
    ["threshold 0", (r) => (r.threshold = 0)],
    ["threshold 1", (r) => (r.threshold = 1)],
    ["vocabulary digest null", (r) => (r.vocabulary_digest = null)],
    ["largest exact count", (r) => (r.parameter_count = 9007199254740991)],
    ["integral double count", (r) => (r.artifact_bytes = 14756.0)],
    ["release deployment", (r) => (r.development = false)],
  ])("passes with %s", (_, change) => {
    const info = altered(engineInfo(), change);
    expect(checkEngineInfo(info)).toBe(info);
  });

  it.each<[string, Change]>([
    ["experiment E00", (r) => (r.experiment_id = "E00")],
    ["experiment E11", (r) => (r.experiment_id = "E11")],
    ["experiment E1", (r) => (r.experiment_id = "E1")],
    ["experiment e10", (r) => (r.experiment_id = "e10")],
    ["experiment E010", (r) => (r.experiment_id = "E010")],
    ["experiment as a number", (r) => (r.experiment_id = 10)],
    ["schema version 2", (r) => (r.schema_version = 2)],
    ["schema version as text", (r) => (r.schema_version = "1")],
    ["unverified artifact", (r) => (r.artifact_verified = false)],
    ["verification flag as text", (r) => (r.artifact_verified = "true")],
    ["model family missing", (r) => delete r.model_family],
    ["representation as a number", (r) => (r.representation = 1)],
    ["threshold above 1", (r) => (r.threshold = 1.5)],
    ["threshold below 0", (r) => (r.threshold = -0.01)],
    ["threshold null (a non-finite native float)", (r) => (r.threshold = null)],
    ["upper-case artifact digest", (r) => (r.artifact_sha256 = UPPER_DIGEST)],
    ["short artifact digest", (r) => (r.artifact_sha256 = DIGEST_ARTIFACT.slice(1))],
    ["upper-case vocabulary digest", (r) => (r.vocabulary_digest = UPPER_DIGEST)],
    ["vocabulary digest key missing", (r) => delete r.vocabulary_digest],
    ["count of 2^53", (r) => (r.parameter_count = 9007199254740992)],
    ["fractional count", (r) => (r.vocabulary_bytes = 2.5)],
    ["negative count", (r) => (r.artifact_bytes = -1)],
    ["count as text", (r) => (r.parameter_count = "3649")],
    ["source limit of 0", (r) => (r.max_source_bytes = 0)],
    ["development flag missing", (r) => delete r.development],
  ])("fails with %s", (_, change) => {
    expect(contractFailure(() => checkEngineInfo(altered(engineInfo(), change)))).toBe(CONTRACT_ERROR);
  });

  it.each([null, undefined, "E10", [], 1])("fails for %j in place of a record", (value) => {
    expect(contractFailure(() => checkEngineInfo(value))).toBe(CONTRACT_ERROR);
  });
});

describe("checkAnalysis", () => {
  const SOURCE_A = "def f():\n    return 1\n";
  const SOURCE_B = "\u00e9";
  const held = engineInfo();
  const valid = () => analysisRecord("7", SOURCE_A.length, 2);

  it("returns the very record received", () => {
    const result = { ...valid(), extra: true };
    expect(checkAnalysis(result, held, SOURCE_A, SOURCE_B)).toBe(result);
  });

  it.each<[string, Change]>([
    ["stages summing exactly to the total", (r) => (r.timings_ns = { validate: 1, represent: 2, infer: 3, total: 6 })],
    ["parity tolerance 0", (r) => (r.prediction.parity_tolerance = 0)],
    ["parity tolerance null", (r) => (r.prediction.parity_tolerance = null)],
    ["a class that disagrees with the score", (r) => (r.prediction.class_id = 0)],
    ["a negative margin with class 1", (r) => (r.prediction.signed_margin = -0.4)],
    ["score 1", (r) => (r.prediction.score = 1)],
  ])("passes with %s", (_, change) => {
    const result = altered(valid(), change);
    expect(checkAnalysis(result, held, SOURCE_A, SOURCE_B)).toBe(result);
  });

  it.each<[string, Change]>([
    ["schema version 2", (r) => (r.schema_version = 2)],
    ["empty analysis id", (r) => (r.analysis_id = "")],
    ["numeric analysis id", (r) => (r.analysis_id = 7)],
    ["deployment missing", (r) => delete r.deployment],
    ["unverified deployment", (r) => (r.deployment.artifact_verified = false)],
    ["another valid threshold than the held engine's", (r) => {
      r.deployment.threshold = 0.6;
      r.prediction.threshold = 0.6;
    }],
    ["another artifact", (r) => (r.deployment.artifact_sha256 = "ab".repeat(32))],
    ["another experiment", (r) => (r.deployment.experiment_id = "E09")],
    ["no vocabulary where the engine has one", (r) => (r.deployment.vocabulary_digest = null)],
    ["prediction missing", (r) => delete r.prediction],
    ["score above 1", (r) => (r.prediction.score = 1.25)],
    ["score as text", (r) => (r.prediction.score = "0.75")],
    ["prediction threshold unlike the deployment's", (r) => (r.prediction.threshold = 0.25)],
    ["logit null", (r) => (r.prediction.logit = null)],
    ["class 2", (r) => (r.prediction.class_id = 2)],
    ["class as a boolean", (r) => (r.prediction.class_id = true)],
    ["margin null", (r) => (r.prediction.signed_margin = null)],
    ["parity tolerance key missing", (r) => delete r.prediction.parity_tolerance],
    ["negative parity tolerance", (r) => (r.prediction.parity_tolerance = -1e-9)],
    ["timings missing", (r) => delete r.timings_ns],
    ["stages one nanosecond over the total", (r) => (r.timings_ns = { validate: 1, represent: 2, infer: 4, total: 6 })],
    ["fractional timing", (r) => (r.timings_ns.infer = 2.5)],
    ["timing of 2^53", (r) => (r.timings_ns.total = 9007199254740992)],
    ["stages one past the largest total", (r) => {
      r.timings_ns = { validate: 9007199254740991, represent: 1, infer: 0, total: 9007199254740991 };
    }],
    ["total key missing", (r) => delete r.timings_ns.total],
    ["source A counted in characters", (r) => (r.source_a_bytes = SOURCE_A.length + 1)],
    ["source B counted in characters, not bytes", (r) => (r.source_b_bytes = 1)],
    ["byte count as text", (r) => (r.source_a_bytes = String(SOURCE_A.length))],
  ])("fails with %s", (_, change) => {
    expect(contractFailure(() => checkAnalysis(altered(valid(), change), held, SOURCE_A, SOURCE_B))).toBe(
      CONTRACT_ERROR,
    );
  });

  it("takes the held engine's own absent vocabulary as a match", () => {
    const noVocabulary = { ...held, vocabulary_digest: null };
    const result = analysisRecord("1", 1, 1, noVocabulary);
    expect(checkAnalysis(result, noVocabulary, "a", "b")).toBe(result);
  });

  it("fails for a missing record", () => {
    expect(contractFailure(() => checkAnalysis(null, held, "", ""))).toBe(CONTRACT_ERROR);
  });
});

describe("checkSequence", () => {
  it.each<[string, ReturnType<typeof sequenceView>]>([
    ["a short source", sequenceView(12, [4])],
    ["an empty source", sequenceView(0)],
    ["a full window of 1,024 tokens", sequenceView(1024)],
    ["a truncated source", sequenceView(5000, [0, 1023])],
    ["token id 127", { ...sequenceView(200), token_ids: sequenceView(200).token_ids.map((id, i) => (i === 5 ? 127 : id)) }],
  ])("holds for %s", (_, side) => {
    expect(checkSequence(side, 1024, 3)).toBe(true);
  });

  it.each<[string, Change]>([
    ["token id 128", (s) => (s.token_ids[3] = 128)],
    ["fractional token id", (s) => (s.token_ids[3] = 2.5)],
    ["1,023 ids", (s) => s.token_ids.pop()],
    ["1,025 ids", (s) => s.token_ids.push(0)],
    ["a mask of 1,021 entries", (s) => s.valid_window_mask.pop()],
    ["a mask of 1,023 entries", (s) => s.valid_window_mask.push(false)],
    ["a mask flag as a number", (s) => (s.valid_window_mask[0] = 1)],
    ["retained and padding not adding up to the length", (s) => (s.padding_tokens -= 1)],
    ["more retained tokens than non-padding ids", (s) => {
      s.retained_tokens += 1;
      s.padding_tokens -= 1;
    }],
    // Both counts stay below the retained ones, so only the exact count of id 1 catches it.
    ["unknown tokens counted over padding ids", (s) => (s.unknown_tokens += s.padding_tokens)],
    ["unknown tokens one short", (s) => (s.unknown_tokens -= 1)],
    ["valid windows not the mask's true entries", (s) => (s.valid_windows -= 1)],
    ["fractional count", (s) => (s.valid_windows += 0.5)],
    ["truncated flag missing", (s) => delete s.truncated],
    ["token ids not an array", (s) => (s.token_ids = "0".repeat(1024))],
  ])("fails with %s", (_, change) => {
    expect(checkSequence(altered(sequenceView(600, [10, 20, 30]), change), 1024, 3)).toBe(false);
  });

  it("fails without throwing for a missing side", () => {
    expect(checkSequence(null, 1024, 3)).toBe(false);
    expect(checkSequence("side", 1024, 3)).toBe(false);
  });

  it("follows the length and kernel width it is given", () => {
    const side = {
      token_ids: [2, 1, 0, 0],
      retained_tokens: 2,
      padding_tokens: 2,
      unknown_tokens: 1,
      valid_window_mask: [false, false],
      valid_windows: 0,
      truncated: false,
    };
    expect(checkSequence(side, 4, 3)).toBe(true);
    expect(checkSequence(side, 4, 2)).toBe(false);
  });
});

describe("checkReconstruction", () => {
  const analysis = analysisRecord("3");
  const handcraftedAnalysis = analysisRecord("3", 0, 0, { ...engineInfo(), representation: "lexical_features" });

  it("returns the very record received for the sequence-pair kind", () => {
    const result = reconstructionRecord(analysis);
    expect(checkReconstruction(result, analysis)).toBe(result);
  });

  it.each([11, 22])("accepts a hand-crafted vector of %i features for a feature deployment", (count) => {
    const result = handcraftedReconstruction(handcraftedAnalysis, count);
    expect(checkReconstruction(result, handcraftedAnalysis)).toBe(result);
  });

  it.each<[string, Change]>([
    ["another analysis id", (r) => (r.analysis_id = "2")],
    ["the id as a number", (r) => (r.analysis_id = 3)],
    ["schema version 2", (r) => (r.schema_version = 2)],
    ["another reconstruction label", (r) => (r.reconstruction = "cached")],
    ["diagnostic time of 2^53", (r) => (r.diagnostic_ns = 9007199254740992)],
    ["representation missing", (r) => delete r.representation],
    ["payload bytes missing", (r) => delete r.representation.payload_bytes],
    ["another vocabulary digest", (r) => (r.representation.vocabulary_digest = "b1".repeat(32))],
    ["sequence length 1023", (r) => (r.representation.sequence_length = 1023)],
    ["kernel width 2", (r) => (r.representation.kernel_width = 2)],
    ["an invalid first side", (r) => (r.representation.first.valid_window_mask.length = 1021)],
    ["unknown tokens of the second side counted over padding", (r) => {
      const second = sequenceView(600, [7, 8]);
      r.representation.second = { ...second, unknown_tokens: second.unknown_tokens + second.padding_tokens };
    }],
    ["a kind of no known name", (r) => (r.representation.kind = "sequence")],
    ["a hand-crafted vector from a sequence model", (r) => {
      r.representation = handcraftedReconstruction(analysis, 11).representation;
    }],
  ])("fails with %s", (_, change) => {
    expect(contractFailure(() => checkReconstruction(altered(reconstructionRecord(analysis), change), analysis))).toBe(
      CONTRACT_ERROR,
    );
  });

  it.each<[string, Change]>([
    ["12 features", (r) => r.representation.features.push({ ...r.representation.features[0], id: "f99" })],
    ["10 features", (r) => r.representation.features.pop()],
    ["two features of the same id", (r) => (r.representation.features[4].id = "f3")],
    ["a feature value above 1", (r) => (r.representation.features[0].value = 1.5)],
    ["a feature value null", (r) => (r.representation.features[0].value = null)],
    ["a feature without orientation", (r) => delete r.representation.features[2].orientation],
    ["a feature id as a number", (r) => (r.representation.features[2].id = 2)],
    ["features not an array", (r) => (r.representation.features = {})],
  ])("fails for a hand-crafted vector with %s", (_, change) => {
    const result = altered(handcraftedReconstruction(handcraftedAnalysis, 11), change);
    expect(contractFailure(() => checkReconstruction(result, handcraftedAnalysis))).toBe(CONTRACT_ERROR);
  });

  it("refuses a sequence-pair representation when the deployment says otherwise", () => {
    const result = reconstructionRecord(handcraftedAnalysis);
    expect(contractFailure(() => checkReconstruction(result, handcraftedAnalysis))).toBe(CONTRACT_ERROR);
  });
});
