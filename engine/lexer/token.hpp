#pragma once
// One token: a byte range of the source it was scanned from, and its kind.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessor {

// The numbers are part of the vocabulary format; do not reorder.
enum class TokenKind : std::uint8_t {
  Keyword = 0,
  Identifier = 1,
  Number = 2,
  String = 3,
  Operator = 4,
  Delimiter = 5,
  Other = 6,
};

inline constexpr std::uint8_t TOKEN_KIND_COUNT = 7;

struct Token {
  std::uint32_t offset;
  std::uint32_t length;
  TokenKind kind;

  friend bool operator==(const Token&, const Token&) = default;
};

// The token's bytes; `source` must be the text the token was scanned from.
// A range that does not fit `source` is clipped rather than trusted.
inline std::string_view token_text(std::string_view source, const Token& token) {
  if (token.offset > source.size()) return {};
  const std::size_t room = source.size() - token.offset;
  return {source.data() + token.offset, token.length < room ? token.length : room};
}

}  // namespace tessor
