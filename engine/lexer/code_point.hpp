#pragma once
// Decoding of one code point at a time, for the few rules that need one.
// The source is valid UTF-8 by contract; a malformed or truncated sequence
// still decodes to something of length >= 1 that stays inside the text, so
// the scanner cannot run off the end on bad input.

#include <cstddef>

namespace tessor::lexer_detail {

struct DecodedCodePoint {
  char32_t value;
  std::size_t length;
};

inline constexpr char32_t NOT_A_CODE_POINT = 0xFFFFFFFFu;

// `available` >= 1. Malformed input decodes to NOT_A_CODE_POINT.
inline DecodedCodePoint decode_code_point(const unsigned char* at, std::size_t available) {
  const unsigned char lead = at[0];
  if (lead < 0x80) return {lead, 1};
  std::size_t want = 1;
  char32_t value = NOT_A_CODE_POINT;
  if (lead >= 0xF8) {
    return {NOT_A_CODE_POINT, 1};
  } else if (lead >= 0xF0) {
    want = 4;
    value = lead & 0x07u;
  } else if (lead >= 0xE0) {
    want = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xC0) {
    want = 2;
    value = lead & 0x1Fu;
  }
  if (want == 1 || want > available) return {NOT_A_CODE_POINT, 1};
  for (std::size_t i = 1; i < want; ++i) {
    if ((at[i] & 0xC0u) != 0x80u) return {NOT_A_CODE_POINT, 1};
    value = (value << 6) | (at[i] & 0x3Fu);
  }
  return {value, want};
}

}  // namespace tessor::lexer_detail
