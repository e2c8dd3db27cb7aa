// Any input that is valid UTF-8 goes through the lexer; every token list must
// tile the source in order with non-empty, in-bounds tokens of a valid kind,
// whose vocabulary keys are what the kind says. Other inputs are outside the
// lexer's contract and are only validated.
//
// To check more on the same input, add a function to CHECKS below.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lexer/lexer.hpp"
#include "lexer/utf8.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool is_layout(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\f' || byte == '\r' || byte == '\n';
}

// Between two tokens there is only layout: blanks, line breaks, comments.
void require_only_layout(std::string_view gap) {
  std::size_t i = 0;
  while (i < gap.size()) {
    const auto byte = static_cast<unsigned char>(gap[i]);
    if (byte == '#') {
      while (i < gap.size() && gap[i] != '\n' && gap[i] != '\r') ++i;
    } else {
      require(is_layout(byte));
      ++i;
    }
  }
}

void check_token_list(std::string_view source, const tessor::TokenList& tokens) {
  std::size_t end = 0;
  for (const tessor::Token& token : tokens) {
    require(token.length > 0);
    require(token.offset >= end);
    require(token.offset <= source.size() && token.length <= source.size() - token.offset);
    require(static_cast<std::uint8_t>(token.kind) < tessor::TOKEN_KIND_COUNT);
    require_only_layout(source.substr(end, token.offset - end));
    end = token.offset + token.length;

    const std::string_view text = tessor::token_text(source, token);
    require(tessor::is_valid_utf8(text));  // tokens never split a character
    const std::string_view key = tessor::vocabulary_key(source, token);
    switch (token.kind) {
      case tessor::TokenKind::Identifier: require(key == "IDENT"); break;
      case tessor::TokenKind::Number: require(key == "NUMBER"); break;
      case tessor::TokenKind::String: require(key == "STRING"); break;
      case tessor::TokenKind::Keyword:
        require(key == text && tessor::is_python_keyword(text));
        break;
      case tessor::TokenKind::Operator:
      case tessor::TokenKind::Delimiter:
        require(key == text && text.size() <= 3);
        break;
      case tessor::TokenKind::Other:
        require(key == text && text.size() <= 4);
        break;
    }
  }
  require_only_layout(source.substr(end));
}

// Scanning is a pure function of the text.
void check_repeatable(std::string_view source, const tessor::TokenList& tokens) {
  const auto again = tessor::scan_python_tokens(source);
  require(again.ok() && again.value() == tokens);
}

using Check = void (*)(std::string_view, const tessor::TokenList&);
constexpr Check CHECKS[] = {check_token_list, check_repeatable};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  if (!tessor::is_valid_utf8(source)) return 0;
  const auto scanned = tessor::scan_python_tokens(source);
  if (size > tessor::MAX_SOURCE_BYTES) {
    require(!scanned.ok() &&
            scanned.error().reason == tessor::LexerFailure::Reason::SourceTooLarge &&
            scanned.error().size == size);
    return 0;
  }
  require(scanned.ok());
  for (const Check check : CHECKS) check(source, scanned.value());
  return 0;
}
