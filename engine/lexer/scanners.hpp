#pragma once
// The per-rule scanners behind scan_python_tokens. Each starts at the
// cursor's position, where its rule has been found to apply, and leaves the
// cursor just past what it consumed.

#include <cstddef>
#include <optional>

#include "lexer/cursor.hpp"
#include "lexer/token.hpp"

namespace tessor::lexer_detail {

// Prefix length (0, 1 or 2) when a string or bytes literal starts here.
std::optional<std::size_t> string_literal_prefix(const Cursor& cursor);
// Consumes the prefix, the opening quote(s) and the body up to and
// including the closing delimiter, the end of the line or the end of text.
void scan_string_literal(Cursor& cursor, std::size_t prefix_length);

// At a digit, or at a point followed by a digit.
void scan_number(Cursor& cursor);

// Just past the first code point of an identifier: takes the rest.
void scan_identifier_tail(Cursor& cursor);

// Where no other rule applies: an operator, a delimiter or one code point.
TokenKind scan_operator_or_other(Cursor& cursor);

}  // namespace tessor::lexer_detail
