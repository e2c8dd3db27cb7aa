#pragma once
// Searches for the first of a few byte values, sixteen bytes at a time where
// SSE2 is available (every x86-64 target), one byte at a time elsewhere and
// for the last partial block. Comments, string bodies and indentation make
// up most of a typical source, and these searches are how they are skipped.

#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSOR_LEXER_SSE2 1
#endif

namespace tessor::lexer_detail {

#ifdef TESSOR_LEXER_SSE2
inline int lowest_set_bit(unsigned mask) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  _BitScanForward(&index, mask);
  return static_cast<int>(index);
#else
  return __builtin_ctz(mask);
#endif
}

inline __m128i load16(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline unsigned equal_mask(__m128i block, char value) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(value))));
}
#endif

// First byte in [p, end) that is one of a, b, c, d (repeat a value to search
// for fewer); `end` when there is none.
inline const unsigned char* find_any_of(const unsigned char* p, const unsigned char* end, char a,
                                        char b, char c, char d) {
#ifdef TESSOR_LEXER_SSE2
  while (end - p >= 16) {
    const __m128i block = load16(p);
    const unsigned mask = equal_mask(block, a) | equal_mask(block, b) | equal_mask(block, c) |
                          equal_mask(block, d);
    if (mask != 0) return p + lowest_set_bit(mask);
    p += 16;
  }
#endif
  for (; p != end; ++p) {
    const char byte = static_cast<char>(*p);
    if (byte == a || byte == b || byte == c || byte == d) return p;
  }
  return end;
}

// First byte in [p, end) that is not a space.
inline const unsigned char* skip_spaces(const unsigned char* p, const unsigned char* end) {
#ifdef TESSOR_LEXER_SSE2
  while (end - p >= 16) {
    const unsigned other = ~equal_mask(load16(p), ' ') & 0xFFFFu;
    if (other != 0) return p + lowest_set_bit(other);
    p += 16;
  }
#endif
  while (p != end && *p == ' ') ++p;
  return p;
}

// First byte in [p, end) that is not an ASCII letter, digit or "_".
inline const unsigned char* skip_ascii_word(const unsigned char* p, const unsigned char* end) {
#ifdef TESSOR_LEXER_SSE2
  // Signed compares: bytes from 0x80 up are negative and fall outside every
  // range, so non-ASCII stops the run for the caller to decode.
  const __m128i case_bit = _mm_set1_epi8(0x20);
  const __m128i before_a = _mm_set1_epi8('a' - 1);
  const __m128i after_z = _mm_set1_epi8('z' + 1);
  const __m128i before_0 = _mm_set1_epi8('0' - 1);
  const __m128i after_9 = _mm_set1_epi8('9' + 1);
  const __m128i underscore = _mm_set1_epi8('_');
  while (end - p >= 16) {
    const __m128i block = load16(p);
    const __m128i folded = _mm_or_si128(block, case_bit);
    const __m128i letter =
        _mm_and_si128(_mm_cmpgt_epi8(folded, before_a), _mm_cmplt_epi8(folded, after_z));
    const __m128i digit =
        _mm_and_si128(_mm_cmpgt_epi8(block, before_0), _mm_cmplt_epi8(block, after_9));
    const __m128i word =
        _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(block, underscore));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFFu;
    if (other != 0) return p + lowest_set_bit(other);
    p += 16;
  }
#endif
  while (p != end && ((*p | 0x20u) - 'a' < 26u || *p - static_cast<unsigned>('0') < 10u || *p == '_')) {
    ++p;
  }
  return p;
}

}  // namespace tessor::lexer_detail
