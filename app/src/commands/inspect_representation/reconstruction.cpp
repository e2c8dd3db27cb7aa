/*
 * Rebuilds both token sequences of a stored analysis and caches the resulting record inside it.
 * The path runs from the cache check through the engine check, the checks of both texts and the
 * representation step to one view per sequence, and the record is stored last. The elapsed time of
 * that work becomes part of the record, which is why a cached record is returned as it is and not
 * timed again.
 */
#include "app/src/commands/inspect_representation/reconstruction.hpp"

#include <chrono>
#include <utility>

#include "app/src/commands/analyze_sources/stage_timings.hpp"
#include "app/src/deployment_constants.hpp"
#include "app/src/errors/error_mapping.hpp"
#include "app/src/errors/error_table.hpp"
#include "base/source_validation_error.hpp"
#include "base/utf8.hpp"
#include "inference/loading/hex_digest.hpp"

namespace tessor {
namespace {

constexpr std::uint64_t PAYLOAD_BYTES = 2 * SEQUENCE_LENGTH;  // two sequences of one-byte ids

// Returns the defect, or nothing when the text is acceptable. Length is tested first, so an
// oversized text is reported as too large even if its bytes are also invalid UTF-8. Exactly
// MAX_SOURCE_BYTES is still accepted.
std::optional<SourceValidationError> check_stored_source(SourceSide side, std::string_view text) noexcept {
  if (text.size() > deployment::MAX_SOURCE_BYTES) {
    return SourceValidationError::too_large(side, text.size(), deployment::MAX_SOURCE_BYTES);
  }
  if (const std::optional<Utf8Error> defect = validate_utf8(text)) {
    // The length stays empty when the validator reports none; the prefix length is passed on
    // either way.
    std::optional<std::uint64_t> invalid_length;
    if (defect->invalid_length) invalid_length = *defect->invalid_length;
    return SourceValidationError::invalid_utf8(side, defect->valid_prefix, invalid_length);
  }
  return std::nullopt;
}

}  // namespace

// Copies and counts in one pass over the retained ids, then asks the window rule about every
// position. It relies on the retained count not exceeding SEQUENCE_LENGTH: a larger one would
// index past the array and wrap the unsigned padding subtraction.
Result<SequenceView, AppError> build_sequence_view(const TokenRepresentation& sequence) noexcept {
  SequenceView view;
  const std::uint64_t retained = sequence.retained_tokens();
  std::uint64_t unknown = 0;
  for (std::size_t j = 0; j < retained; ++j) {
    const std::uint8_t id = sequence.token_ids[j];
    if (id == PAD_ID) return fail(app_errors::INTERNAL);
    unknown += id == UNK_ID ? 1 : 0;
    view.token_ids[j] = id;
  }
  // Positions from `retained` on stay zero (the pad id), whatever the input holds there.
  std::uint64_t valid = 0;
  for (std::size_t p = 0; p < WINDOW_POSITIONS; ++p) {
    const bool is_valid = window_is_valid(sequence, p);
    view.valid_window_mask[p] = is_valid;
    valid += is_valid ? 1 : 0;
  }
  view.retained_tokens = retained;
  view.padding_tokens = SEQUENCE_LENGTH - retained;
  view.unknown_tokens = unknown;
  view.valid_windows = valid;
  view.truncated = sequence.truncated();
  return view;
}

Result<Unit, AppError> reconstruct_representation(const EngineSlot& engine, StoredAnalysis& stored) {
  // This comes before the engine is looked at, so a filled cache answers even when the engine
  // failed to load.
  if (stored.reconstruction) return Unit{};
  const LoadedEngine* loaded = std::get_if<LoadedEngine>(&engine);
  if (loaded == nullptr) {
    // A slot holding neither an engine nor an error falls back to the internal error.
    const AppError* setup_error = std::get_if<AppError>(&engine);
    return fail(setup_error != nullptr ? *setup_error : app_errors::INTERNAL);
  }

  // Timing starts after the cache and engine checks, so it covers validation, tokenising and
  // building the views.
  const auto start = std::chrono::steady_clock::now();

  if (auto invalid = check_stored_source(SourceSide::A, stored.source_a)) {
    return fail(map_analysis_error(EngineError::source_validation(*invalid)));
  }
  if (auto invalid = check_stored_source(SourceSide::B, stored.source_b)) {
    return fail(map_analysis_error(EngineError::source_validation(*invalid)));
  }

  // A null vocabulary is passed on deliberately: the representation step reports its absence as
  // its own error.
  auto pair = build_representation_for_inspection(stored.source_a, stored.source_b,
                                                  loaded->vocabulary ? &*loaded->vocabulary : nullptr);
  if (!pair) return fail(map_reconstruction_error(std::move(pair).error()));
  const RepresentationPair& sequences = pair.value();

  ReconstructionRecord record;
  record.schema_version = deployment::SCHEMA_VERSION;
  record.analysis_id = stored.record.analysis_id;
  record.reconstruction = CANONICAL_RECONSTRUCTION;
  // The reference points into `record`, so it must be filled before the record is moved into the
  // cache.
  SequencePairRepresentation& representation = record.representation.emplace<SequencePairRepresentation>();
  representation.vocabulary_digest = hex_encode_digest(sequences.first.vocabulary_digest);
  auto first = build_sequence_view(sequences.first);
  if (!first) return fail(std::move(first).error());
  auto second = build_sequence_view(sequences.second);
  if (!second) return fail(std::move(second).error());
  representation.first = first.value();
  representation.second = second.value();
  representation.kernel_width = KERNEL_WIDTH;
  representation.sequence_length = SEQUENCE_LENGTH;
  representation.payload_bytes = PAYLOAD_BYTES;

  // steady_clock counts signed 64-bit nanoseconds, so the product of whole
  // seconds cannot overflow; a negative or too large count is refused.
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  if (elapsed.count() < 0 || static_cast<std::uint64_t>(elapsed.count()) > MAX_EXACT_NANOSECONDS) {
    return fail(app_errors::INTERNAL);
  }
  record.diagnostic_ns = static_cast<std::uint64_t>(elapsed.count());
  // The only write to the cache, placed after the last failure return, so a failed rebuild never
  // leaves a partial record behind.
  stored.reconstruction = std::move(record);
  return Unit{};
}

}  // namespace tessor
