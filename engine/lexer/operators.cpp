// Operators, delimiters and the one-code-point fallback.

#include <array>

#include "lexer/code_point.hpp"
#include "lexer/lexer.hpp"
#include "lexer/scanners.hpp"

namespace tessor {
namespace {

bool is_doubling_operator(unsigned char byte) {
  return byte == '*' || byte == '/' || byte == '<' || byte == '>';
}

// X such that "X=" is an operator.
bool takes_equals(unsigned char byte) {
  switch (byte) {
    case '!': case '%': case '&': case '*': case '+': case '-': case '/': case ':':
    case '<': case '=': case '>': case '@': case '^': case '|':
      return true;
    default:
      return false;
  }
}

enum class SingleByte : std::uint8_t { None, Operator, Delimiter };

constexpr std::array<SingleByte, 128> make_single_byte_table() {
  std::array<SingleByte, 128> table{};
  for (unsigned char c : std::string_view("%&*+-/<=>@^~|")) table[c] = SingleByte::Operator;
  for (unsigned char c : std::string_view("(),.:;[]{}")) table[c] = SingleByte::Delimiter;
  return table;
}

constexpr std::array<SingleByte, 128> SINGLE_BYTE = make_single_byte_table();

}  // namespace

std::optional<std::size_t> match_operator(const unsigned char* at, std::size_t available) {
  if (available < 2) return std::nullopt;
  const unsigned char first = at[0];
  const unsigned char second = at[1];
  if (available >= 3) {
    if (first == second && is_doubling_operator(first)) return at[2] == '=' ? 3 : 2;
    if (first == '.' && second == '.') {
      if (at[2] == '.') return 3;
      return std::nullopt;
    }
  }
  if (first == second && is_doubling_operator(first)) return 2;
  if (first == '-' && second == '>') return 2;
  if (second == '=' && takes_equals(first)) return 2;
  return std::nullopt;
}

namespace lexer_detail {

TokenKind scan_operator_or_other(Cursor& cursor) {
  if (const auto matched = match_operator(cursor.position(), cursor.remaining())) {
    const bool ellipsis = *matched == 3 && cursor.first() == '.';
    cursor.bump(*matched);
    return ellipsis ? TokenKind::Delimiter : TokenKind::Operator;
  }
  const unsigned char first = cursor.first();
  if (first < 0x80) {
    cursor.bump();
    switch (SINGLE_BYTE[first]) {
      case SingleByte::Operator: return TokenKind::Operator;
      case SingleByte::Delimiter: return TokenKind::Delimiter;
      case SingleByte::None: return TokenKind::Other;
    }
  }
  cursor.bump(decode_code_point(cursor.position(), cursor.remaining()).length);
  return TokenKind::Other;
}

}  // namespace lexer_detail
}  // namespace tessor
