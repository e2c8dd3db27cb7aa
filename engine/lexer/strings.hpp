#pragma once
// String and bytes literals. Raw and formatted literals are scanned like the
// others: a backslash always takes the next character, and replacement
// fields are part of the literal. An unterminated literal is still one
// token, ending at the line break (one quote) or at the end (three quotes).

#include <optional>

#include "lexer/byte_search.hpp"
#include "lexer/code_point.hpp"
#include "lexer/cursor.hpp"

namespace tessor::lexer_detail {

inline bool is_quote(unsigned char byte) { return byte == '\'' || byte == '"'; }

inline unsigned char ascii_lower(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte | 0x20u) : byte;
}

inline bool is_one_letter_prefix(unsigned char lower) {
  return lower == 'b' || lower == 'f' || lower == 'r' || lower == 'u';
}

inline bool is_two_letter_prefix(unsigned char first, unsigned char second) {
  return (first == 'b' && second == 'r') || (first == 'f' && second == 'r') ||
         (first == 'r' && (second == 'b' || second == 'f'));
}

// A backslash and what it escapes: a CR LF pair or one code point.
inline const unsigned char* skip_escape(const unsigned char* backslash, const unsigned char* end) {
  const unsigned char* p = backslash + 1;
  if (p == end) return end;
  if (*p == '\r' && end - p >= 2 && p[1] == '\n') return p + 2;
  return p + decode_code_point(p, static_cast<std::size_t>(end - p)).length;
}

inline const unsigned char* scan_short_body(const unsigned char* p, const unsigned char* end,
                                     unsigned char quote) {
  const char q = static_cast<char>(quote);
  for (;;) {
    p = find_any_of(p, end, q, '\\', '\n', '\r');
    if (p == end) return end;
    if (*p == quote) return p + 1;
    if (*p != '\\') return p;  // a line break ends the literal before it
    p = skip_escape(p, end);
  }
}

inline const unsigned char* scan_long_body(const unsigned char* p, const unsigned char* end,
                                    unsigned char quote) {
  const char q = static_cast<char>(quote);
  for (;;) {
    p = find_any_of(p, end, q, '\\', q, q);
    if (p == end) return end;
    if (*p == '\\') {
      p = skip_escape(p, end);
    } else if (end - p >= 3 && p[1] == quote && p[2] == quote) {
      return p + 3;
    } else {
      ++p;
    }
  }
}

// Prefix length (0, 1 or 2) when a string or bytes literal starts here.
inline std::optional<std::size_t> string_literal_prefix(const Cursor& cursor) {
  const unsigned char first = cursor.first();
  if (is_quote(first)) return 0;
  const unsigned char lower = ascii_lower(first);
  if (cursor.remaining() >= 3 && is_two_letter_prefix(lower, ascii_lower(cursor.second())) &&
      is_quote(cursor.third())) {
    return 2;
  }
  if (is_one_letter_prefix(lower) && is_quote(cursor.second())) return 1;
  return std::nullopt;
}

// Consumes the prefix, the opening quote(s) and the body up to and
// including the closing delimiter, the end of the line or the end of text.
inline void scan_string_literal(Cursor& cursor, std::size_t prefix_length) {
  cursor.advance(prefix_length);
  const unsigned char quote = cursor.current();
  const bool triple =
      cursor.remaining() >= 3 && cursor.second() == quote && cursor.third() == quote;
  cursor.advance(triple ? 3 : 1);
  const unsigned char* const body = cursor.position();
  cursor.move_to(triple ? scan_long_body(body, cursor.end(), quote)
                        : scan_short_body(body, cursor.end(), quote));
}

}  // namespace tessor::lexer_detail
