#pragma once
// Identifiers: ASCII through the byte table, anything else through the
// Unicode XID_Continue table. No normalisation: the token is the raw bytes.

#include "lexer/byte_search.hpp"
#include "lexer/code_point.hpp"
#include "lexer/cursor.hpp"
#include "lexer/unicode_xid.hpp"

namespace tessor::lexer_detail {

// Just past the first code point of an identifier: takes the rest.
inline void scan_identifier_tail(Cursor& cursor) {
  const unsigned char* p = cursor.position();
  const unsigned char* const end = cursor.end();
  for (;;) {
    p = skip_ascii_word(p, end);
    if (p == end || *p < 0x80) break;
    const DecodedCodePoint next = decode_code_point(p, static_cast<std::size_t>(end - p));
    if (!is_xid_continue(next.value)) break;
    p += next.length;
  }
  cursor.move_to(p);
}

}  // namespace tessor::lexer_detail
