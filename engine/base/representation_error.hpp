/*
 * Pairs one reason with the lower-level failure behind it, if there is one. The lexer_error and
 * artifact_io factories each set the reason and fill their own optional, while plain sets the
 * reason alone. Callers check reason() and then the matching optional.
 */
#pragma once
// Failure of the token-representation layer. The reason list is fixed: the
// application's table of reason codes is indexed by it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/lexer_failure.hpp"
#include "base/platform_io_error.hpp"

namespace tessor {

// Numbers follow position, so inserting or reordering a reason shifts the ones after it.
enum class RepresentationReason : std::uint8_t {
  lexer_error,
  allocation_failed,
  invalid_experiment,
  disabled_route,
  representation_mismatch,
  invalid_feature_count,
  invalid_feature_value,
  feature_not_in_representation,
  vocabulary_capacity_exceeded,
  empty_vocabulary_token,
  duplicate_vocabulary_token,
  duplicate_vocabulary_id,
  invalid_vocabulary_id,
  unassigned_vocabulary_id,
  invalid_vocabulary_order,
  missing_vocabulary,
  invalid_sequence_length,
  invalid_token_id,
  unexpected_padding,
  missing_padding,
  invalid_sequence_metadata,
  invalid_mask_length,
  invalid_mask_value,
  invalid_window_index,
  specification_mismatch,
  integrity_mismatch,
  invalid_artifact,
  artifact_io,
};

// Kept by hand: the last reason, artifact_io, is 27, so the count is 28.
inline constexpr std::size_t REPRESENTATION_REASON_COUNT = 28;

class RepresentationError {
 public:
  // Covers the lexer's out-of-memory case too, with its size and alignment; allocation_failed
  // carries no values.
  static RepresentationError lexer_error(LexerFailure failure) {
    RepresentationError e(RepresentationReason::lexer_error);
    e.lexer_failure_ = failure;
    return e;
  }
  static RepresentationError artifact_io(PlatformIoError io) {
    RepresentationError e(RepresentationReason::artifact_io);
    e.io_.emplace(std::move(io));
    return e;
  }
  // Any reason that carries no values (every one but lexer_error and artifact_io).
  static RepresentationError plain(RepresentationReason reason) { return RepresentationError(reason); }

  RepresentationError(RepresentationError&&) noexcept = default;
  RepresentationError& operator=(RepresentationError&&) noexcept = default;
  RepresentationError(const RepresentationError&) = delete;
  RepresentationError& operator=(const RepresentationError&) = delete;

  RepresentationReason reason() const noexcept { return reason_; }
  const std::optional<LexerFailure>& lexer_failure() const noexcept { return lexer_failure_; }
  const std::optional<PlatformIoError>& io_error() const noexcept { return io_; }

 private:
  // Private, so lexer_error and artifact_io can fill their optional before the error is handed
  // out.
  explicit RepresentationError(RepresentationReason reason) noexcept : reason_(reason) {}

  RepresentationReason reason_;
  // At most one of these two optionals is engaged, because no factory sets both.
  std::optional<LexerFailure> lexer_failure_;
  std::optional<PlatformIoError> io_;
};

}  // namespace tessor
