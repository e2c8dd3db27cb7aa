/*
 * Backs the public keyword test with the compile-time bucket index.
 */
#include "lexer/keywords.hpp"

namespace tessor {

// Text that is empty or over eight bytes answers false.
bool is_python_keyword(std::string_view text) { return lexer_detail::is_keyword(text); }

}  // namespace tessor
