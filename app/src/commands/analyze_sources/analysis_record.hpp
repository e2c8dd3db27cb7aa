#pragma once
// AnalysisRecord: the result of `analyze_sources`, kept as the stored
// analysis and embedded in the report, with its prediction and stage timings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/src/deployment_info.hpp"
#include "app/src/json/json_writer.hpp"

namespace tessor {

// Tolerance of the parity check between this engine and the training
// reference, indexed by experiment number minus one.
inline constexpr std::array<double, 10> PARITY_TOLERANCE = {
    1e-8, 1e-8, 1e-5, 1e-8, 1e-8, 1e-5, 1e-8, 1e-8, 1e-5, 1e-5,
};

// The entry of experiment 1..10; none for any other number.
constexpr std::optional<double> parity_tolerance(std::uint8_t experiment) noexcept {
  if (experiment < 1 || experiment > PARITY_TOLERANCE.size()) return std::nullopt;
  return PARITY_TOLERANCE[experiment - 1];
}

struct Prediction {
  double score = 0.0;
  double logit = 0.0;
  double threshold = 0.0;
  std::uint8_t class_id = 0;
  double signed_margin = 0.0;
  std::optional<double> parity_tolerance;

  friend bool operator==(const Prediction&, const Prediction&) = default;
};

// The class decision is the application's: the boundary belongs to class 1,
// and a NaN score or threshold gives class 0.
Prediction make_prediction(double score, float logit, double threshold, std::uint8_t experiment) noexcept;

// Nanoseconds per stage; each at most 2^53 - 1 and the stages sum to at most `total`.
struct StageTimings {
  std::uint64_t validate = 0;
  std::uint64_t represent = 0;
  std::uint64_t infer = 0;
  std::uint64_t total = 0;

  friend bool operator==(const StageTimings&, const StageTimings&) = default;
};

struct AnalysisRecord {
  std::uint32_t schema_version = 0;
  std::string analysis_id;
  DeploymentInfo deployment;
  Prediction prediction;
  StageTimings timings_ns;
  std::uint64_t source_a_bytes = 0;
  std::uint64_t source_b_bytes = 0;

  friend bool operator==(const AnalysisRecord&, const AnalysisRecord&) = default;
};

void serialize_prediction(const Prediction& prediction, JsonWriter& writer) noexcept;
void serialize_stage_timings(const StageTimings& timings, JsonWriter& writer) noexcept;
// One JSON object, keys in the record's order, "deployment" by serialize_deployment_info.
void serialize_analysis_record(const AnalysisRecord& record, JsonWriter& writer) noexcept;

}  // namespace tessor
