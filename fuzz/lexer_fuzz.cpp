// Any input that is valid UTF-8 goes through the lexer; every token list must
// tile the source in order with non-empty, in-bounds tokens of a valid kind,
// whose vocabulary keys are what the kind says. Other inputs are outside the
// lexer's contract: the validator's answer is checked, the scan must still
// stay in bounds, and the repaired text (invalid parts replaced) is checked
// like any valid source.
//
// To check more on every valid source, add a function to CHECKS below.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lexer/lexer.hpp"
#include "base/utf8.hpp"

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

// In order, non-overlapping, non-empty, in bounds, of a valid kind.
void check_structure(std::string_view source, const tessor::TokenList& tokens) {
  std::size_t end = 0;
  for (const tessor::Token& token : tokens) {
    require(token.length > 0);
    require(token.offset >= end);
    require(token.offset <= source.size() && token.length <= source.size() - token.offset);
    require(static_cast<std::uint8_t>(token.kind) < tessor::TOKEN_KIND_COUNT);
    end = token.offset + token.length;
  }
}

void check_token_list(std::string_view source, const tessor::TokenList& tokens) {
  check_structure(source, tokens);
  std::size_t end = 0;
  for (const tessor::Token& token : tokens) {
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

// `source` is valid UTF-8.
void check_valid_source(std::string_view source) {
  const auto scanned = tessor::scan_python_tokens(source);
  if (source.size() > tessor::MAX_SOURCE_BYTES) {
    require(!scanned.ok() &&
            scanned.error().reason == tessor::LexerFailure::Reason::SourceTooLarge &&
            scanned.error().size == source.size() &&
            scanned.error().limit_or_alignment == tessor::MAX_SOURCE_BYTES);
    return;
  }
  require(scanned.ok());
  for (const Check check : CHECKS) check(source, scanned.value());
}

// The first defect: a valid prefix, then a maximal invalid subpart of one to
// three bytes, or a tail that is only the start of a character.
void check_validator_answer(std::string_view text, const tessor::Utf8Error& error) {
  require(error.valid_prefix < text.size());
  require(tessor::is_valid_utf8(text.substr(0, error.valid_prefix)));
  const std::size_t rest = text.size() - error.valid_prefix;
  if (error.invalid_length) {
    require(*error.invalid_length >= 1 && *error.invalid_length <= 3 && *error.invalid_length <= rest);
  } else {
    require(rest >= 1 && rest <= 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto error = tessor::validate_utf8(input);
  if (!error) {
    check_valid_source(input);
    return 0;
  }
  check_validator_answer(input, *error);
  // Outside the lexer's contract, but it must not stray out of the text.
  if (size <= tessor::MAX_SOURCE_BYTES) {
    const auto scanned = tessor::scan_python_tokens(input);
    require(scanned.ok());
    check_structure(input, scanned.value());
  }
  const std::string repaired = tessor::replace_invalid_utf8(input);
  require(tessor::is_valid_utf8(repaired));
  check_valid_source(repaired);
  return 0;
}
