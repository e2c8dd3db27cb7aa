#pragma once
// Identifiers: ASCII sixteen bytes at a time, anything else through the
// Unicode XID_Continue table. No normalisation: the token is the raw bytes.

#include "lexer/byte_search.hpp"
#include "lexer/code_point.hpp"
#include "lexer/cursor.hpp"
#include "lexer/unicode_xid.hpp"

namespace tessor::lexer_detail {

// From a non-ASCII byte inside an identifier: the rest of it, code point
// by code point where needed. Rare, so kept out of the scanning loop.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
inline const unsigned char* scan_identifier_beyond_ascii(const unsigned char* p,
                                                         const unsigned char* end) {
  for (;;) {
    const DecodedCodePoint next = decode_code_point(p, static_cast<std::size_t>(end - p));
    if (!is_xid_continue(next.value)) return p;
    p = skip_ascii_word(p + next.length, end);
    if (p == end || *p < 0x80) return p;
  }
}

// Just past the first code point of an identifier: takes the rest.
inline void scan_identifier_tail(Cursor& cursor) {
  const unsigned char* p = skip_ascii_word(cursor.position(), cursor.end());
  if (p != cursor.end() && *p >= 0x80) p = scan_identifier_beyond_ascii(p, cursor.end());
  cursor.move_to(p);
}

}  // namespace tessor::lexer_detail
