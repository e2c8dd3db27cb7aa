// Identifiers: ASCII through the byte table, anything else through the
// Unicode XID_Continue table. No normalisation: the token is the raw bytes.

#include "lexer/byte_class.hpp"
#include "lexer/code_point.hpp"
#include "lexer/scanners.hpp"
#include "lexer/unicode_xid.hpp"

namespace tessor::lexer_detail {

void scan_identifier_tail(Cursor& cursor) {
  const unsigned char* p = cursor.position();
  const unsigned char* const end = cursor.end();
  for (;;) {
    while (p != end && has_flag(*p, IDENT_CONTINUE)) ++p;
    if (p == end || *p < 0x80) break;
    const DecodedCodePoint next = decode_code_point(p, static_cast<std::size_t>(end - p));
    if (!is_xid_continue(next.value)) break;
    p += next.length;
  }
  cursor.move_to(p);
}

}  // namespace tessor::lexer_detail
