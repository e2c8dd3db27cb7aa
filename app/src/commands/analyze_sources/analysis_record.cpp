/*
 * Builds a prediction from the raw model output and writes analysis records as JSON. Serializing a
 * record nests the other serializers: each writes one complete object as the value of the key just
 * written. The key order is fixed by the order of the calls.
 */
#include "app/src/commands/analyze_sources/analysis_record.hpp"

namespace tessor {

Prediction make_prediction(double score, float logit, double threshold, std::uint8_t experiment) noexcept {
  Prediction prediction;
  prediction.score = score;
  prediction.logit = static_cast<double>(logit);
  prediction.threshold = threshold;
  // A score equal to the threshold, say 0.5 and 0.5, gives class 1 with a margin of 0; 0.25
  // against 0.5 gives class 0 and -0.25.
  prediction.class_id = score >= threshold ? 1 : 0;  // false for NaN on either side
  prediction.signed_margin = score - threshold;
  // Stays empty for an experiment number outside 1 to 10.
  prediction.parity_tolerance = parity_tolerance(experiment);
  return prediction;
}

void serialize_prediction(const Prediction& prediction, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("score").number(prediction.score);
  writer.key("logit").number(prediction.logit);
  writer.key("threshold").number(prediction.threshold);
  writer.key("class_id").integer(prediction.class_id);
  writer.key("signed_margin").number(prediction.signed_margin);
  writer.key("parity_tolerance").optional_number(prediction.parity_tolerance);
  writer.end_object();
}

void serialize_stage_timings(const StageTimings& timings, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("validate").integer(timings.validate);
  writer.key("represent").integer(timings.represent);
  writer.key("infer").integer(timings.infer);
  writer.key("total").integer(timings.total);
  writer.end_object();
}

void serialize_analysis_record(const AnalysisRecord& record, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("schema_version").integer(record.schema_version);
  writer.key("analysis_id").string(record.analysis_id);
  // The key must be followed at once by the call that writes its value.
  writer.key("deployment");
  serialize_deployment_info(record.deployment, writer);
  writer.key("prediction");
  serialize_prediction(record.prediction, writer);
  writer.key("timings_ns");
  serialize_stage_timings(record.timings_ns, writer);
  writer.key("source_a_bytes").integer(record.source_a_bytes);
  writer.key("source_b_bytes").integer(record.source_b_bytes);
  writer.end_object();
}

}  // namespace tessor
