#pragma once
// Python token scanner: one forward pass over a UTF-8 source that yields
// keywords, identifiers, literals, operators, delimiters and stray code points
// as byte ranges. Line breaks, blanks and comments only separate tokens.
// Literals are not checked for well-formedness and no source is rejected
// except for its size (or when memory runs out).

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/lexer_failure.hpp"
#include "base/result.hpp"
#include "lexer/token.hpp"

namespace tessor {

inline constexpr std::size_t MAX_SOURCE_BYTES = 65536;

// Held in byte order (a proper prefix sorts before the longer text); the
// soft keywords match, case, type and "_" are deliberately absent.
inline constexpr std::array<std::string_view, 35> PYTHON_KEYWORDS = {
    "False", "None",   "True",    "and",      "as",     "assert", "async",
    "await", "break",  "class",   "continue", "def",    "del",    "elif",
    "else",  "except", "finally", "for",      "from",   "global", "if",
    "import", "in",    "is",      "lambda",   "nonlocal", "not",  "or",
    "pass",  "raise",  "return",  "try",      "while",  "with",   "yield",
};

using TokenList = std::vector<Token>;

// `source` must be valid UTF-8 (callers check with validate_utf8). Fails only
// with SourceTooLarge (longer than MAX_SOURCE_BYTES) or OutOfMemory.
// Stateless and safe to call from any thread.
Result<TokenList, LexerFailure> scan_python_tokens(std::string_view source);

// The text a token contributes to the vocabulary lookup: its own text for
// keywords, operators, delimiters and others, otherwise "IDENT", "NUMBER" or
// "STRING". The returned view points into `source` or into static storage.
std::string_view vocabulary_key(std::string_view source, const Token& token);

// Longest match of a 2- or 3-byte operator (or the "..." delimiter) at `at`,
// where `available` bytes remain. Answers the matched length, or nothing.
std::optional<std::size_t> match_operator(const unsigned char* at, std::size_t available);

// Exact, case-sensitive membership in PYTHON_KEYWORDS.
bool is_python_keyword(std::string_view text);

}  // namespace tessor
