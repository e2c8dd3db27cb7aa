/*
 * Lexes a source and maps the tokens that fit into the fixed sequence to one-byte vocabulary ids,
 * leaving padding after them. The two-source function runs the same steps with one table and does
 * not lex the second source if the first fails. The window mask depends on the stored token count
 * alone, not on the ids.
 */
#include "representation/token_representation.hpp"

#include <array>
#include <utility>

#include "lexer/lexer.hpp"

namespace tessor {

WindowMask valid_window_mask(const TokenRepresentation& representation) noexcept {
  WindowMask mask{};
  for (std::size_t p = 0; p < WINDOW_POSITIONS; ++p) mask[p] = window_is_valid(representation, p) ? 1 : 0;
  return mask;
}

Result<TokenRepresentation, RepresentationError> build_token_sequence(std::string_view source,
                                                                      const VocabularyTable& table) {
  Result<TokenList, LexerFailure> scanned = scan_python_tokens(source);
  if (!scanned) return fail(RepresentationError::lexer_error(scanned.error()));
  const TokenList& tokens = scanned.value();
  const std::size_t n = tokens.size();

  TokenRepresentation representation;
  representation.token_ids.fill(PAD_ID);
  // A longer source keeps its first HEAD_TOKENS and last TAIL_TOKENS tokens;
  // the ones between are never looked up.
  const std::size_t kept = n < SEQUENCE_LENGTH ? n : SEQUENCE_LENGTH;
  // For n = 1500 the shift is 476: position 511 takes token 511, position 512 takes token 988 and
  // position 1023 takes token 1499, the last.
  const std::size_t tail_shift = n > SEQUENCE_LENGTH ? n - SEQUENCE_LENGTH : 0;
  // Identifiers and literals all share their class's key: look those up once.
  // Other kinds keep 0 here, which no lookup gives (ids 0 and 1 are never entries).
  std::array<std::uint8_t, TOKEN_KIND_COUNT> class_ids{};
  for (TokenKind kind : {TokenKind::Identifier, TokenKind::Number, TokenKind::String}) {
    // vocabulary_key returns a fixed text for these three kinds without reading the source, so an
    // empty source and a zeroed token are enough.
    class_ids[static_cast<std::size_t>(kind)] = vocabulary_token_id(table, vocabulary_key({}, Token{0, 0, kind}));
  }
  std::uint64_t unknown = 0;
  for (std::size_t j = 0; j < kept; ++j) {
    const Token& token = tokens[j < HEAD_TOKENS ? j : j + tail_shift];
    const std::uint8_t class_id = class_ids[static_cast<std::size_t>(token.kind)];
    // A class id equal to UNK_ID is not 0, so it is used as it stands and counted as unknown
    // below.
    const std::uint8_t id = class_id != 0 ? class_id : vocabulary_token_id(table, vocabulary_key(source, token));
    representation.token_ids[j] = id;
    unknown += id == UNK_ID ? 1 : 0;
  }
  representation.vocabulary_digest = table.digest();
  // The full count, not kept: truncated() and the window rule need to see that it exceeds
  // SEQUENCE_LENGTH.
  representation.token_count = n;
  representation.unknown_tokens = unknown;
  return representation;
}

Result<RepresentationPair, RepresentationError> build_representation_for_inspection(
    std::string_view source_a, std::string_view source_b, const VocabularyTable* table) {
  if (table == nullptr) return fail(RepresentationError::plain(RepresentationReason::missing_vocabulary));
  Result<TokenRepresentation, RepresentationError> first = build_token_sequence(source_a, *table);
  if (!first) return fail(std::move(first).error());
  Result<TokenRepresentation, RepresentationError> second = build_token_sequence(source_b, *table);
  if (!second) return fail(std::move(second).error());
  return RepresentationPair{first.value(), second.value()};
}

}  // namespace tessor
