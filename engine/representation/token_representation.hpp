#pragma once
// The fixed-size token sequence of one source: the first 1024 token ids
// (or the first and last 512 of a longer source), padded with PAD_ID, with
// the digest of the vocabulary that produced it, and the one rule that decides
// which width-3 windows of a sequence are valid.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/representation_error.hpp"
#include "base/result.hpp"
#include "representation/vocabulary_table.hpp"

namespace tessor {

inline constexpr std::size_t SEQUENCE_LENGTH = 1024;
inline constexpr std::size_t HEAD_TOKENS = 512;
inline constexpr std::size_t TAIL_TOKENS = 512;
inline constexpr std::size_t KERNEL_WIDTH = 3;
inline constexpr std::size_t WINDOW_POSITIONS = SEQUENCE_LENGTH - KERNEL_WIDTH + 1;
static_assert(HEAD_TOKENS + TAIL_TOKENS == SEQUENCE_LENGTH);

// Window rule on the lexer's token count alone. A start position outside
// 0..WINDOW_POSITIONS-1 is never valid. Untruncated: the window must cover
// tokens only. Truncated: every window but the two that straddle the seam
// between the last head token (511) and the first tail token (512).
constexpr bool window_is_valid(std::uint64_t token_count, std::size_t position) noexcept {
  if (position >= WINDOW_POSITIONS) return false;
  if (token_count > SEQUENCE_LENGTH) return position + 2 != HEAD_TOKENS && position + 1 != HEAD_TOKENS;
  return position + KERNEL_WIDTH <= token_count;
}

constexpr std::uint64_t valid_window_count(std::uint64_t token_count) noexcept {
  if (token_count > SEQUENCE_LENGTH) return WINDOW_POSITIONS - 2;
  return token_count < KERNEL_WIDTH ? 0 : token_count - (KERNEL_WIDTH - 1);
}

// A plain fixed-size value; no heap storage.
struct TokenRepresentation {
  std::array<std::uint8_t, SEQUENCE_LENGTH> token_ids{};
  VocabularyDigest vocabulary_digest{};
  std::uint64_t token_count = 0;     // tokens the lexer produced, before truncation
  std::uint64_t unknown_tokens = 0;  // kept positions holding UNK_ID

  constexpr std::uint64_t retained_tokens() const noexcept {
    return token_count < SEQUENCE_LENGTH ? token_count : SEQUENCE_LENGTH;
  }
  constexpr std::uint64_t padding_tokens() const noexcept { return SEQUENCE_LENGTH - retained_tokens(); }
  constexpr bool truncated() const noexcept { return token_count > SEQUENCE_LENGTH; }
  constexpr std::uint64_t valid_windows() const noexcept { return valid_window_count(token_count); }

  friend bool operator==(const TokenRepresentation&, const TokenRepresentation&) = default;
};

constexpr bool window_is_valid(const TokenRepresentation& representation, std::size_t position) noexcept {
  return window_is_valid(representation.token_count, position);
}

using WindowMask = std::array<std::uint8_t, WINDOW_POSITIONS>;

// Entry p is 1 when window_is_valid(representation, p), else 0.
WindowMask valid_window_mask(const TokenRepresentation& representation) noexcept;

// Lexes `source` (valid UTF-8; callers check) and maps the kept tokens through
// `table`. Fails only with "lexer_error", carrying the lexer's failure.
Result<TokenRepresentation, RepresentationError> build_token_sequence(std::string_view source,
                                                                      const VocabularyTable& table);

struct RepresentationPair {
  TokenRepresentation first;   // source A
  TokenRepresentation second;  // source B
};

// The sequences of both sources for the inspection view. No table:
// "missing_vocabulary". Otherwise A's failure, then B's, is returned as it is.
Result<RepresentationPair, RepresentationError> build_representation_for_inspection(
    std::string_view source_a, std::string_view source_b, const VocabularyTable* table);

}  // namespace tessor
