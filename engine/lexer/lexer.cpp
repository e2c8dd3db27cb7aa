// The main scan: dispatch on the byte at the position, let the rule's
// scanner consume its token, append it.

#include "lexer/lexer.hpp"

#include <new>

#include "lexer/byte_class.hpp"
#include "lexer/byte_search.hpp"
#include "lexer/code_point.hpp"
#include "lexer/identifiers.hpp"
#include "lexer/keywords.hpp"
#include "lexer/numbers.hpp"
#include "lexer/operators.hpp"
#include "lexer/strings.hpp"
#include "lexer/unicode_xid.hpp"

namespace tessor {
namespace {

using lexer_detail::Cursor;
using lexer_detail::Lead;

// Real Python averages well over four bytes per token; starting there means
// a typical source never reallocates and a dense one grows at most twice.
constexpr std::size_t BYTES_PER_TOKEN_ESTIMATE = 4;
constexpr std::size_t MINIMUM_CAPACITY = 16;

// Appends tokens, growing the list by doubling. Every token covers at least
// one byte, so the list never needs more entries than the source has bytes.
class TokenWriter {
 public:
  TokenWriter(TokenList& tokens, std::size_t source_size)
      : tokens_(tokens), most_tokens_(source_size) {}

  bool start() {
    if (most_tokens_ == 0) return true;
    const std::size_t estimate = most_tokens_ / BYTES_PER_TOKEN_ESTIMATE + MINIMUM_CAPACITY;
    return reserve(estimate < most_tokens_ ? estimate : most_tokens_);
  }

  bool push(Token token) {
    if (tokens_.size() == tokens_.capacity() && !grow()) return false;
    tokens_.push_back(token);  // within capacity: cannot throw
    return true;
  }

  const LexerFailure& failure() const { return failure_; }

 private:
  bool grow() {
    const std::size_t doubled = tokens_.capacity() * 2;
    const std::size_t wanted = doubled > MINIMUM_CAPACITY ? doubled : MINIMUM_CAPACITY;
    return reserve(wanted < most_tokens_ ? wanted : most_tokens_);
  }

  bool reserve(std::size_t capacity) {
    try {
      tokens_.reserve(capacity);
      return true;
    } catch (const std::bad_alloc&) {
      failure_ = {LexerFailure::Reason::OutOfMemory, capacity * sizeof(Token), alignof(Token)};
      return false;
    }
  }

  TokenList& tokens_;
  std::size_t most_tokens_;
  LexerFailure failure_{};
};

bool is_blank(unsigned char byte) { return byte == ' ' || byte == '\t' || byte == '\f'; }

}  // namespace

Result<TokenList, LexerFailure> scan_python_tokens(std::string_view source) {
  if (source.size() > MAX_SOURCE_BYTES) {
    return fail(LexerFailure{LexerFailure::Reason::SourceTooLarge, source.size(), MAX_SOURCE_BYTES});
  }
  TokenList tokens;
  TokenWriter writer(tokens, source.size());
  if (!writer.start()) return fail(writer.failure());

  Cursor cursor(source);
  const auto* const source_begin = reinterpret_cast<const unsigned char*>(source.data());
  for (;;) {
    if (cursor.at_end()) break;
    // Spaces separate many tokens; a run of them is skipped before dispatch.
    if (cursor.current() == ' ') {
      cursor.move_to(lexer_detail::skip_spaces(cursor.position() + 1, cursor.end()));
      if (cursor.at_end()) break;
    }
    const unsigned char* const start = cursor.position();
    const unsigned char byte = cursor.current();
    TokenKind kind = TokenKind::Other;
    const Lead lead = lexer_detail::lead_of(byte);
    // Identifiers, one-byte delimiters and line breaks, the commonest, as
    // plain branches (they predict better than one jump through a table);
    // the rest through the switch.
    if (lead <= Lead::PrefixLetter) {
      const auto prefix = lead == Lead::PrefixLetter ? lexer_detail::string_literal_prefix(cursor)
                                                     : std::nullopt;
      if (prefix) {
        lexer_detail::scan_string_literal(cursor, *prefix);
        kind = TokenKind::String;
      } else {
        cursor.advance();
        lexer_detail::scan_identifier_tail(cursor);
        const auto length = static_cast<std::size_t>(cursor.position() - start);
        const bool keyword =
            cursor.end() - start >= 8
                ? lexer_detail::is_keyword_at(start, length)
                : lexer_detail::is_keyword({reinterpret_cast<const char*>(start), length});
        kind = keyword ? TokenKind::Keyword : TokenKind::Identifier;
      }
    } else if (lead == Lead::Bracket) {
      cursor.advance();
      kind = TokenKind::Delimiter;
    } else if (lead == Lead::LineBreak) {
      cursor.advance(byte == '\r' && cursor.second() == '\n' ? 2 : 1);
      continue;
    } else {
      switch (lead) {
        case Lead::Blank:
          cursor.eat_while(is_blank);
          continue;
        case Lead::Comment:
          cursor.move_to(
              lexer_detail::find_any_of(cursor.position(), cursor.end(), '\n', '\r', '\n', '\r'));
          continue;
        case Lead::Quote:
          lexer_detail::scan_string_literal(cursor, 0);
          kind = TokenKind::String;
          break;
        case Lead::Digit:
          lexer_detail::scan_number(cursor);
          kind = TokenKind::Number;
          break;
        case Lead::Point: {
          const unsigned char next = cursor.second();
          if (lexer_detail::is_decimal_digit(next)) {
            lexer_detail::scan_number(cursor);
            kind = TokenKind::Number;
          } else if (next == '.') {
            kind = lexer_detail::scan_operator_or_other(cursor);  // maybe the ellipsis
          } else {
            cursor.advance();
            kind = TokenKind::Delimiter;
          }
          break;
        }
        case Lead::NonAscii: {
          const auto first = lexer_detail::decode_code_point(cursor.position(), cursor.remaining());
          cursor.advance(first.length);
          if (is_xid_start(first.value)) {
            lexer_detail::scan_identifier_tail(cursor);
            kind = TokenKind::Identifier;  // keywords are ASCII
          }
          break;
        }
        case Lead::Punct:
        case Lead::IdentStart:
        case Lead::PrefixLetter:
        case Lead::Bracket:
        case Lead::LineBreak:
          kind = lexer_detail::scan_operator_or_other(cursor);
          break;
      }
    }
    const Token token{static_cast<std::uint32_t>(start - source_begin),
                      static_cast<std::uint32_t>(cursor.position() - start), kind};
    if (!writer.push(token)) return fail(writer.failure());
  }
  return tokens;
}

}  // namespace tessor
