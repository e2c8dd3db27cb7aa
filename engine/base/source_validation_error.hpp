#pragma once
// Why a source of a pair was refused before lexing.

#include <cstdint>
#include <optional>

namespace tessor {

enum class SourceSide : std::uint8_t { A, B };

struct SourceValidationError {
  enum class Reason : std::uint8_t { SourceTooLarge, InvalidUtf8 };

  SourceSide side;
  Reason reason;
  // SourceTooLarge: the source's length and the limit.
  std::uint64_t length = 0;
  std::uint64_t limit = 0;
  // InvalidUtf8: the longest valid prefix, and the invalid sequence's length
  // (none when the text ends inside a character).
  std::uint64_t valid_prefix = 0;
  std::optional<std::uint64_t> invalid_length;

  static SourceValidationError too_large(SourceSide side, std::uint64_t length, std::uint64_t limit) {
    return SourceValidationError{side, Reason::SourceTooLarge, length, limit, 0, std::nullopt};
  }
  static SourceValidationError invalid_utf8(SourceSide side, std::uint64_t valid_prefix,
                                            std::optional<std::uint64_t> invalid_length) {
    return SourceValidationError{side, Reason::InvalidUtf8, 0, 0, valid_prefix, invalid_length};
  }

  friend bool operator==(const SourceValidationError&, const SourceValidationError&) = default;
};

}  // namespace tessor
