#pragma once
// The engine's one entry for comparing two sources: check both, build their
// token sequences, embed each with the shared encoder, score the pair with
// the comparison head, and time each stage.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/engine_error.hpp"
#include "base/result.hpp"
#include "inference/loading/load_model_artifact.hpp"
#include "inference/pipeline/stage_duration.hpp"

namespace tessor {

struct PairScore {
  float logit;         // the head's output before the sigmoid
  double score;        // the sigmoid, computed in binary32 and widened exactly
  double threshold;    // the model's decision threshold, unchanged
  std::uint8_t experiment;  // always 10
};

struct AnalysisOutcome {
  Result<PairScore, EngineError> result;
  StageDuration validate;                  // always present
  std::optional<StageDuration> represent;  // absent when the source checks failed
  std::optional<StageDuration> infer;      // absent when the checks or the representation failed
  StageDuration total;                     // the whole call
};

// Sources are raw bytes: at most MAX_SOURCE_BYTES each and valid UTF-8, or
// the first of A's length, A's encoding, B's length, B's encoding that fails
// is the answer. The first failure ends the call; later stages do not run.
// Reentrant: the engine is only read.
AnalysisOutcome analyze_source_pair(const LoadedEngine& engine, std::string_view source_a,
                                    std::string_view source_b) noexcept;

}  // namespace tessor
