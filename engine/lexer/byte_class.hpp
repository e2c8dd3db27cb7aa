#pragma once
// Byte classification tables shared by the scanners. One load per byte
// keeps the hot loops free of chains of comparisons.

#include <array>
#include <cstdint>

namespace tessor::lexer_detail {

// What the byte at the scan position starts, for the main dispatch.
enum class Lead : std::uint8_t {
  IdentStart,    // ASCII letters and _ other than the prefix letters
  PrefixLetter,  // b f r u in either case: maybe a literal prefix
  Bracket,       // ( ) [ ] { } , ; delimiters that begin no longer token
  Punct,         // any other ASCII byte: operator, delimiter or other
  LineBreak,     // CR, LF
  Quote,         // " '
  Point,         // . (a number, a delimiter or the ellipsis)
  Digit,         // 0-9
  Comment,       // #
  Blank,         // tab, form feed (spaces are skipped before dispatch)
  NonAscii,      // lead or continuation byte of a multi-byte code point
};

// Digit classes of the numeric literals.
enum ByteFlag : std::uint8_t {
  DECIMAL_DIGIT = 1u << 0,
  HEX_DIGIT = 1u << 1,
  OCTAL_DIGIT = 1u << 2,
  BINARY_DIGIT = 1u << 3,
};

struct ByteTables {
  std::array<Lead, 256> lead{};
  std::array<std::uint8_t, 256> flags{};
};

constexpr ByteTables make_byte_tables() {
  ByteTables t{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    Lead lead = b >= 0x80 ? Lead::NonAscii : Lead::Punct;
    std::uint8_t flags = 0;
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (upper || lower || c == '_') lead = Lead::IdentStart;
    if (digit) {
      lead = Lead::Digit;
      flags |= DECIMAL_DIGIT | HEX_DIGIT;
      if (c <= '7') flags |= OCTAL_DIGIT;
      if (c <= '1') flags |= BINARY_DIGIT;
    }
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) flags |= HEX_DIGIT;
    switch (c) {
      case 'b': case 'B': case 'f': case 'F': case 'r': case 'R': case 'u': case 'U':
        lead = Lead::PrefixLetter;
        break;
      case '\r': case '\n':
        lead = Lead::LineBreak;
        break;
      case '\t': case '\f': case ' ':
        lead = Lead::Blank;
        break;
      case '#':
        lead = Lead::Comment;
        break;
      case '"': case '\'':
        lead = Lead::Quote;
        break;
      case '.':
        lead = Lead::Point;
        break;
      case '(': case ')': case '[': case ']': case '{': case '}': case ',': case ';':
        lead = Lead::Bracket;
        break;
      default:
        break;
    }
    t.lead[c] = lead;
    t.flags[c] = flags;
  }
  return t;
}

inline constexpr ByteTables BYTE_TABLES = make_byte_tables();

inline Lead lead_of(unsigned char byte) { return BYTE_TABLES.lead[byte]; }
inline bool has_flag(unsigned char byte, std::uint8_t flag) {
  return (BYTE_TABLES.flags[byte] & flag) != 0;
}
inline bool is_decimal_digit(unsigned char byte) { return has_flag(byte, DECIMAL_DIGIT); }

}  // namespace tessor::lexer_detail
