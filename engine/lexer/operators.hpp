#pragma once
// Operators, delimiters and the one-code-point fallback.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lexer/code_point.hpp"
#include "lexer/cursor.hpp"
#include "lexer/token.hpp"

namespace tessor::lexer_detail {

inline bool is_doubling_operator(unsigned char byte) {
  return byte == '*' || byte == '/' || byte == '<' || byte == '>';
}

// X such that "X=" is an operator.
inline bool takes_equals(unsigned char byte) {
  switch (byte) {
    case '!': case '%': case '&': case '*': case '+': case '-': case '/': case ':':
    case '<': case '=': case '>': case '@': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// Length (2 or 3) of the longest operator or ellipsis at `at`, 0 for none.
inline std::size_t operator_length(const unsigned char* at, std::size_t available) {
  if (available < 2) return 0;
  const unsigned char first = at[0];
  const unsigned char second = at[1];
  if (first == second && is_doubling_operator(first)) {
    return available >= 3 && at[2] == '=' ? 3 : 2;
  }
  if (first == '.' && second == '.') {
    // Two points alone are no operator; three are the ellipsis.
    return available >= 3 && at[2] == '.' ? 3 : 0;
  }
  if (first == '-' && second == '>') return 2;
  if (second == '=' && takes_equals(first)) return 2;
  return 0;
}

enum class SingleByte : std::uint8_t { None, Operator, Delimiter };

constexpr std::array<SingleByte, 128> make_single_byte_table() {
  std::array<SingleByte, 128> table{};
  for (unsigned char c : std::string_view("%&*+-/<=>@^~|")) table[c] = SingleByte::Operator;
  for (unsigned char c : std::string_view("(),.:;[]{}")) table[c] = SingleByte::Delimiter;
  return table;
}

inline constexpr std::array<SingleByte, 128> SINGLE_BYTE = make_single_byte_table();

// Where no other rule applies: an operator, a delimiter or one code point.
inline TokenKind scan_operator_or_other(Cursor& cursor) {
  if (const std::size_t matched = operator_length(cursor.position(), cursor.remaining())) {
    const bool ellipsis = cursor.current() == '.';
    cursor.advance(matched);
    return ellipsis ? TokenKind::Delimiter : TokenKind::Operator;
  }
  const unsigned char first = cursor.current();
  if (first < 0x80) {
    cursor.advance();
    switch (SINGLE_BYTE[first]) {
      case SingleByte::Operator: return TokenKind::Operator;
      case SingleByte::Delimiter: return TokenKind::Delimiter;
      case SingleByte::None: return TokenKind::Other;
    }
    return TokenKind::Other;
  }
  cursor.advance(decode_code_point(cursor.position(), cursor.remaining()).length);
  return TokenKind::Other;
}

}  // namespace tessor::lexer_detail
