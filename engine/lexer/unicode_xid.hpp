#pragma once
// Unicode identifier properties, generated from the Unicode 17.0 data.

namespace tessor {

// XID_Start / XID_Continue of a code point (any value; those above U+10FFFF
// have neither).
bool is_xid_start(char32_t code_point);
bool is_xid_continue(char32_t code_point);

}  // namespace tessor
