/*
 * Builds the analysis and reconstruction records that the report tests serialize, with every value
 * fixed so that the text can be compared byte for byte. Both records carry analysis id "7" and the
 * same vocabulary digest. The reconstruction pairs a short, padded sequence with a truncated one,
 * both made by fixture_sequence_view, which derives the counts and the mask from the token count.
 */
#pragma once
// The fixed analysis of the golden report files; testdata/make_report_goldens.py
// builds the same values.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/src/commands/analyze_sources/analysis_record.hpp"
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"

namespace tessor::testing {

// Four times 16 characters gives 64, the length of a SHA-256 digest in hexadecimal.
inline const std::string FIXTURE_VOCABULARY_DIGEST = [] {
  std::string digest;
  for (int i = 0; i < 4; ++i) digest += "fedcba9876543210";
  return digest;
}();

inline AnalysisRecord fixed_analysis_record() {
  AnalysisRecord record;
  record.schema_version = 1;
  record.analysis_id = std::string("7");
  DeploymentInfo& deployment = record.deployment;
  deployment.schema_version = 1;
  deployment.experiment_id = "E10";
  deployment.model_family = "siamese_cnn";
  deployment.representation = "sequence_pair";
  deployment.parameter_count = 3649;
  deployment.threshold = 0.5;
  for (int i = 0; i < 4; ++i) deployment.artifact_sha256 += "0123456789abcdef";
  deployment.vocabulary_digest = FIXTURE_VOCABULARY_DIGEST;
  deployment.artifact_bytes = 14756;
  deployment.vocabulary_bytes = 4107;
  deployment.max_source_bytes = 65536;
  deployment.development = false;
  deployment.artifact_verified = true;
  // The numbers belong together: the logistic function of 2.0 is 0.8807970779778823, and less the
  // threshold 0.5 it leaves the margin 0.3807970779778823.
  record.prediction = Prediction{0.8807970779778823, 2.0, 0.5, 1, 0.3807970779778823, 1e-5};
  record.timings_ns = StageTimings{41250, 1873400, 912077, 2901113};
  record.source_a_bytes = 143;
  record.source_b_bytes = 20511;
  return record;
}

// A sequence of `token_count` tokens whose id at position i is `id(i)`.
template <class Id>
SequenceView fixture_sequence_view(std::size_t token_count, Id id) {
  SequenceView view;
  // Positions from `retained` on are not assigned and keep the initial value of SequenceView.
  const std::size_t retained = token_count < SEQUENCE_LENGTH ? token_count : SEQUENCE_LENGTH;
  for (std::size_t i = 0; i < retained; ++i) {
    view.token_ids[i] = id(i);
    view.unknown_tokens += view.token_ids[i] == UNK_ID ? 1 : 0;
  }
  for (std::size_t j = 0; j < WINDOW_POSITIONS; ++j) {
    // Window j covers tokens j to j + 2 and counts when its last token exists: 40 tokens give j =
    // 0 to 37, so 38 windows. In a truncated sequence only windows 510 and 511 are invalid, the
    // two that span the middle between positions 511 and 512.
    view.valid_window_mask[j] = token_count <= SEQUENCE_LENGTH ? j + 2 < token_count : (j != 510 && j != 511);
    view.valid_windows += view.valid_window_mask[j] ? 1 : 0;
  }
  view.retained_tokens = retained;
  view.padding_tokens = SEQUENCE_LENGTH - retained;
  view.truncated = token_count > SEQUENCE_LENGTH;
  return view;
}

inline ReconstructionRecord fixed_reconstruction() {
  ReconstructionRecord record;
  record.schema_version = 1;
  record.analysis_id = std::string("7");
  record.reconstruction = CANONICAL_RECONSTRUCTION;
  record.diagnostic_ns = 655321;
  // `pair` refers to the object inside the record, so the assignments below fill the record
  // itself.
  SequencePairRepresentation& pair = record.representation.emplace<SequencePairRepresentation>();
  pair.vocabulary_digest = FIXTURE_VOCABULARY_DIGEST;
  pair.sequence_length = 1024;
  pair.kernel_width = 3;
  // Positions 4, 13, 22 and 31 get id 1; the others fall in 2 to 127, for example 39 at position
  // 1.
  pair.first = fixture_sequence_view(40, [](std::size_t i) {
    return static_cast<std::uint8_t>(i % 9 == 4 ? 1 : 2 + (i * 37) % 126);
  });
  // 1500 exceeds the sequence length, so the lambda runs for the first 1024 positions and there is
  // no padding.
  pair.second = fixture_sequence_view(1500, [](std::size_t i) {
    return static_cast<std::uint8_t>(i % 50 == 0 ? 1 : 2 + (i * 53 + 11) % 126);
  });
  // Two sequences of 1024 ids at one byte each.
  pair.payload_bytes = 2048;
  return record;
}

}  // namespace tessor::testing
