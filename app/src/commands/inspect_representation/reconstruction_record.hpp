#pragma once
// ReconstructionRecord: what the network was given for the stored analysis,
// rebuilt from its two source texts. Two kinds of representation exist in the
// record format; this build only produces "sequence_pair", but the JSON form
// covers "handcrafted" too.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/src/json/json_writer.hpp"
#include "representation/token_representation.hpp"

namespace tessor {

inline constexpr std::string_view CANONICAL_RECONSTRUCTION = "canonical_reconstruction";

// One source's token sequence as the inspection view shows it.
struct SequenceView {
  std::array<std::uint8_t, SEQUENCE_LENGTH> token_ids{};
  std::uint64_t retained_tokens = 0;
  std::uint64_t padding_tokens = 0;
  std::uint64_t unknown_tokens = 0;
  std::array<bool, WINDOW_POSITIONS> valid_window_mask{};
  std::uint64_t valid_windows = 0;
  bool truncated = false;

  friend bool operator==(const SequenceView&, const SequenceView&) = default;
};

struct SequencePairRepresentation {
  std::string vocabulary_digest;  // 64 lower-case hex digits, of source A's sequence
  std::uint64_t sequence_length = 0;
  std::uint64_t kernel_width = 0;
  SequenceView first;   // source A
  SequenceView second;  // source B
  std::uint64_t payload_bytes = 0;

  friend bool operator==(const SequencePairRepresentation&, const SequencePairRepresentation&) = default;
};

struct HandcraftedFeature {
  std::string id;
  std::string name;
  std::string description;
  std::string operation;
  std::string orientation;
  double value = 0.0;

  friend bool operator==(const HandcraftedFeature&, const HandcraftedFeature&) = default;
};

struct HandcraftedRepresentation {
  std::string representation;
  std::vector<HandcraftedFeature> features;
  std::uint64_t payload_bytes = 0;

  friend bool operator==(const HandcraftedRepresentation&, const HandcraftedRepresentation&) = default;
};

struct ReconstructionRecord {
  std::uint32_t schema_version = 0;
  std::string analysis_id;
  std::string_view reconstruction;  // CANONICAL_RECONSTRUCTION
  std::uint64_t diagnostic_ns = 0;  // below 2^53
  std::variant<SequencePairRepresentation, HandcraftedRepresentation> representation;

  friend bool operator==(const ReconstructionRecord&, const ReconstructionRecord&) = default;
};

void serialize_sequence_view(const SequenceView& view, JsonWriter& writer) noexcept;
// One JSON object, keys in the record's order; "representation" opens with
// "kind" ("sequence_pair" or "handcrafted"). A non-finite feature value is null.
void serialize_reconstruction_record(const ReconstructionRecord& record, JsonWriter& writer) noexcept;

}  // namespace tessor
