/*
 * Builds token representations from generated Python source and checks them position by position
 * against values worked out in the test. A repeating source gives a known id for any token index,
 * so the tests can predict which tokens survive when a source is too long for the sequence, where
 * padding starts and which windows count. Further tests cover keys with no entry, a source the
 * lexer refuses, and the call that builds two sides at once. The helpers abort when their setup
 * fails, so a test body goes on with a usable value.
 */
#include "representation/token_representation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/lexer.hpp"
#include "representation/test_support.hpp"

namespace tessor {
namespace {

using testing::entry;
using testing::must_build;

// Eleven keys cycle through the source, so that token i has key CYCLE[i % 11]
// and any shift of the kept tail (1 for 1025 tokens, 3976 for 5000) shows in
// the ids. "?" has no entry.
const std::vector<std::string> CYCLE = {"if", "x", "+", "1", "for", "(", "'s'", ")", "?", "-", "in"};

// Ids run from 2 upwards in list order, frequencies fall, and equal frequencies are in byte order
// of the token, as build_vocabulary_table demands. A new key has to be placed by those rules and
// its id copied into expected_id.
VocabularyTable cycle_table() {
  return must_build({entry("IDENT", 90, 2), entry("NUMBER", 80, 3), entry("STRING", 70, 4), entry("(", 60, 5),
                     entry(")", 60, 6), entry("+", 60, 7), entry("-", 60, 8), entry("for", 50, 9),
                     entry("if", 50, 10), entry("in", 50, 11)});
}

// IDS is parallel to CYCLE: "if" is 10, "x" is an identifier and so 2, and "?" gives UNK_ID. Token
// 3976, the first shift for 5000 tokens, has 3976 % 11 = 5, the "(" with id 5.
std::uint8_t expected_id(std::size_t token) {
  static const std::uint8_t IDS[] = {10, 2, 7, 3, 9, 5, 4, 6, UNK_ID, 8, 11};
  return IDS[token % CYCLE.size()];
}

// Each seventh token ends its line and the others are followed by a space, so both kinds of
// separator are met without adding to the token count.
std::string cycle_source(std::size_t tokens) {
  std::string source;
  for (std::size_t i = 0; i < tokens; ++i) source += CYCLE[i % CYCLE.size()] + (i % 7 == 6 ? "\n" : " ");
  return source;
}

// Aborts because the ASSERT macros cannot be used in a function that returns a value.
TokenRepresentation must_represent(std::string_view source, const VocabularyTable& table) {
  Result<TokenRepresentation, RepresentationError> built = build_token_sequence(source, table);
  if (!built) std::abort();
  return built.value();
}

TEST(BuildTokenSequence, KeepsHeadAndTailAndDerivesCountsAndWindows) {
  const VocabularyTable table = cycle_table();
  struct Case {
    std::size_t tokens;
    std::uint64_t valid_windows;
  };
  // From 3 to 1024 tokens there are two windows fewer than tokens, as 11 gives 9. Beyond that all
  // 1022 positions are filled, but two windows span the cut between head and tail, which leaves
  // 1020.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{11, 9}, Case{1023, 1021},
                       Case{1024, 1022}, Case{1025, 1020}, Case{5000, 1020}}) {
    SCOPED_TRACE(c.tokens);
    const std::string source = cycle_source(c.tokens);
    // The expectations below index tokens by number, so they mean something only if the lexer
    // splits the source into exactly this many.
    ASSERT_EQ(scan_python_tokens(source)->size(), c.tokens);
    const TokenRepresentation r = must_represent(source, table);

    const std::size_t kept = std::min<std::size_t>(c.tokens, SEQUENCE_LENGTH);
    std::uint64_t unknown = 0;
    for (std::size_t j = 0; j < SEQUENCE_LENGTH; ++j) {
      // Positions from 512 on take the last 512 tokens when there are more than 1024.
      const std::size_t token = c.tokens > SEQUENCE_LENGTH && j >= HEAD_TOKENS ? c.tokens - SEQUENCE_LENGTH + j : j;
      const std::uint8_t expected = j < kept ? expected_id(token) : PAD_ID;
      ASSERT_EQ(r.token_ids[j], expected) << "position " << j;
      // Padding and dropped tokens stay out of the count: 11 tokens hold one "?" and give 1.
      unknown += j < kept && expected == UNK_ID ? 1 : 0;
    }
    EXPECT_EQ(r.token_count, c.tokens);
    EXPECT_EQ(r.unknown_tokens, unknown);
    EXPECT_EQ(r.vocabulary_digest, table.digest());
    EXPECT_EQ(r.retained_tokens(), kept);
    EXPECT_EQ(r.padding_tokens(), SEQUENCE_LENGTH - kept);
    EXPECT_EQ(r.truncated(), c.tokens > SEQUENCE_LENGTH);
    EXPECT_EQ(r.valid_windows(), c.valid_windows);

    const WindowMask mask = valid_window_mask(r);
    std::uint64_t ones = 0;
    // Window p covers positions p to p + 2. Padding sits at the end, so looking at the last
    // position is enough. In a truncated sequence windows 510 and 511 join tokens 510 or 511 of
    // the head to the tail that starts at 512, tokens that were not neighbours in the source.
    for (std::size_t p = 0; p < WINDOW_POSITIONS; ++p) {
      // Untruncated, a window is valid exactly when it covers no padding.
      const bool expected = r.truncated() ? (p != 510 && p != 511)
                                          : r.token_ids[p + 2] != PAD_ID;
      ASSERT_EQ(mask[p], expected ? 1 : 0) << "window " << p;
      ASSERT_EQ(window_is_valid(r, p), expected) << "window " << p;
      ones += mask[p];
    }
    EXPECT_EQ(ones, r.valid_windows());
    // One past the last window must answer false.
    EXPECT_FALSE(window_is_valid(r, WINDOW_POSITIONS));
  }
}

TEST(BuildTokenSequence, IdentifiersShareOneIdAndMissingKeysCountOnlyWhereKept) {
  std::string source;
  for (int i = 0; i < 2000; ++i) source += "name" + std::to_string(i) + " ";
  const TokenRepresentation named = must_represent(source, cycle_table());
  for (std::uint8_t id : named.token_ids) ASSERT_EQ(id, 2);
  EXPECT_EQ(named.unknown_tokens, 0U);

  // Without an IDENT entry the same source is unknown throughout: 2000 tokens are counted, but
  // only the 1024 kept ones count as unknown.
  const VocabularyTable no_identifiers = must_build({entry("NUMBER", 1, 2)});
  const TokenRepresentation unknown = must_represent(source, no_identifiers);
  for (std::uint8_t id : unknown.token_ids) ASSERT_EQ(id, UNK_ID);
  EXPECT_EQ(unknown.unknown_tokens, SEQUENCE_LENGTH);
  EXPECT_EQ(unknown.token_count, 2000U);

  const TokenRepresentation empty_table = must_represent("a = 1", must_build({}));
  EXPECT_EQ(empty_table.unknown_tokens, 3U);
}

TEST(BuildTokenSequence, LexerFailureBecomesLexerError) {
  Result<TokenRepresentation, RepresentationError> built =
      build_token_sequence(std::string(MAX_SOURCE_BYTES + 1, ' '), cycle_table());
  ASSERT_FALSE(built.ok());
  const RepresentationError& error = built.error();
  EXPECT_EQ(error.reason(), RepresentationReason::lexer_error);
  ASSERT_TRUE(error.lexer_failure().has_value());
  EXPECT_EQ(*error.lexer_failure(),
            (LexerFailure{LexerFailure::Reason::SourceTooLarge, MAX_SOURCE_BYTES + 1, MAX_SOURCE_BYTES}));
}

TEST(BuildRepresentationForInspection, BuildsBothSidesOrReportsTheFirstFailure) {
  const VocabularyTable table = cycle_table();
  Result<RepresentationPair, RepresentationError> missing = build_representation_for_inspection("a", "b", nullptr);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().reason(), RepresentationReason::missing_vocabulary);

  Result<RepresentationPair, RepresentationError> pair =
      build_representation_for_inspection(cycle_source(5), cycle_source(2000), &table);
  ASSERT_TRUE(pair.ok());
  EXPECT_EQ(pair.value().first, must_represent(cycle_source(5), table));
  EXPECT_EQ(pair.value().second, must_represent(cycle_source(2000), table));
  EXPECT_EQ(pair.value().first.vocabulary_digest, pair.value().second.vocabulary_digest);

  const std::string too_long_a(MAX_SOURCE_BYTES + 1, ' ');
  const std::string too_long_b(MAX_SOURCE_BYTES + 2, ' ');
  // The two texts differ in length by one byte, so the reported size tells which side was refused.
  // With both too long the first side is reported, 65537; with a valid first side it is the
  // second, 65538.
  for (const auto& [a, b, length] : {std::tuple{std::string_view(too_long_a), std::string_view(too_long_b), 65537},
                                     std::tuple{std::string_view("x"), std::string_view(too_long_b), 65538}}) {
    Result<RepresentationPair, RepresentationError> refused = build_representation_for_inspection(a, b, &table);
    ASSERT_FALSE(refused.ok());
    const RepresentationError& error = refused.error();
    EXPECT_EQ(error.reason(), RepresentationReason::lexer_error);
    ASSERT_TRUE(error.lexer_failure().has_value());
    EXPECT_EQ(error.lexer_failure()->size, static_cast<std::size_t>(length));
  }
}

}  // namespace
}  // namespace tessor
