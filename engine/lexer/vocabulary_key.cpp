// Which text a token contributes to the vocabulary lookup.

#include "lexer/lexer.hpp"

namespace tessor {

std::string_view vocabulary_key(std::string_view source, const Token& token) {
  switch (token.kind) {
    case TokenKind::Identifier: return "IDENT";
    case TokenKind::Number: return "NUMBER";
    case TokenKind::String: return "STRING";
    case TokenKind::Keyword:
    case TokenKind::Operator:
    case TokenKind::Delimiter:
    case TokenKind::Other:
      break;
  }
  return token_text(source, token);
}

}  // namespace tessor
