/*
 * Turns a reconstruction record into one JSON object by writing keys and values straight to the
 * caller's writer in a fixed order. The record serializer writes the common members, then picks
 * the helper that matches the alternative held by the variant. The sequence helper in turn writes
 * its two views through serialize_sequence_view.
 */
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"

namespace tessor {
namespace {

void serialize_sequence_pair(const SequencePairRepresentation& pair, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("kind").string("sequence_pair");
  writer.key("vocabulary_digest").string(pair.vocabulary_digest);
  writer.key("sequence_length").integer(pair.sequence_length);
  writer.key("kernel_width").integer(pair.kernel_width);
  // The key is written here and its value by the call that follows, so the two must stay adjacent.
  writer.key("first");
  serialize_sequence_view(pair.first, writer);
  writer.key("second");
  serialize_sequence_view(pair.second, writer);
  writer.key("payload_bytes").integer(pair.payload_bytes);
  writer.end_object();
}

// Features keep their vector order, and an empty vector gives an empty array rather than a missing
// key.
void serialize_handcrafted(const HandcraftedRepresentation& handcrafted, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("kind").string("handcrafted");
  writer.key("representation").string(handcrafted.representation);
  writer.key("features").begin_array();
  for (const HandcraftedFeature& feature : handcrafted.features) {
    writer.begin_object();
    writer.key("id").string(feature.id);
    writer.key("name").string(feature.name);
    writer.key("description").string(feature.description);
    writer.key("operation").string(feature.operation);
    writer.key("orientation").string(feature.orientation);
    writer.key("value").number(feature.value);
    writer.end_object();
  }
  writer.end_array();
  writer.key("payload_bytes").integer(handcrafted.payload_bytes);
  writer.end_object();
}

}  // namespace

// Both arrays are written at their full fixed length, padding included. A reader needs
// retained_tokens to tell real ids from the padded tail.
void serialize_sequence_view(const SequenceView& view, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("token_ids").integer_array(view.token_ids);
  writer.key("retained_tokens").integer(view.retained_tokens);
  writer.key("padding_tokens").integer(view.padding_tokens);
  writer.key("unknown_tokens").integer(view.unknown_tokens);
  writer.key("valid_window_mask").boolean_array(view.valid_window_mask);
  writer.key("valid_windows").integer(view.valid_windows);
  writer.key("truncated").boolean(view.truncated);
  writer.end_object();
}

void serialize_reconstruction_record(const ReconstructionRecord& record, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("schema_version").integer(record.schema_version);
  writer.key("analysis_id").string(record.analysis_id);
  writer.key("reconstruction").string(record.reconstruction);
  writer.key("diagnostic_ns").integer(record.diagnostic_ns);
  writer.key("representation");
  // get_if yields null unless that alternative is held, so one branch runs. Each branch must write
  // exactly one value, since the key before it is already out. A new alternative in the variant
  // would need its own branch here, or it would be written as null.
  if (const auto* pair = std::get_if<SequencePairRepresentation>(&record.representation)) {
    serialize_sequence_pair(*pair, writer);
  } else if (const auto* handcrafted = std::get_if<HandcraftedRepresentation>(&record.representation)) {
    serialize_handcrafted(*handcrafted, writer);
  } else {
    writer.null();  // valueless after a failed assignment; never stored
  }
  writer.end_object();
}

}  // namespace tessor
