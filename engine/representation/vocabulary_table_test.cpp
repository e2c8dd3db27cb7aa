/*
 * Exercises building, lookup and digesting of the vocabulary table against lists written by hand
 * and lists drawn at random. The builder checks order and ids instead of repairing them, so
 * generated lists are sorted and numbered before they reach it. Refusals are compared with the
 * exact failure expected, while accepted lists are read back through the table's entries, index
 * and digest. For token ids the binary search serves as the reference: the faster path has to give
 * the same answer, with a null result counted as UNK_ID.
 */
#include "representation/vocabulary_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "representation/test_support.hpp"

namespace tessor {
namespace {

using testing::entry;
using testing::hex;
using testing::must_build;
using testing::numbered;

// 126 distinct tokens of 1 to 12 bytes (some above 0x7f, some holding a NUL
// byte) in vocabulary order: several frequency ties so the tie rule matters.
std::vector<VocabularyEntry> full_vocabulary() {
  // The seed is fixed and the draws use plain remainders, so every call returns the same list.
  // AcceptsTheLimits relies on this when it calls the function a second time to get the expected
  // entries.
  std::mt19937 random(126);
  std::set<std::string> tokens;
  // The set drops repeated tokens, so the loop counts distinct ones and may draw more than 126
  // times.
  while (tokens.size() < MAX_VOCABULARY_ENTRIES) {
    std::string token(1 + random() % 12, '\0');
    // About one byte in seven can take any value; the rest come from a to d, so that many tokens
    // share prefixes.
    for (char& c : token) c = static_cast<char>(random() % 7 == 0 ? random() % 256 : 'a' + random() % 4);
    tokens.insert(token);
  }
  std::vector<std::pair<std::string, std::uint64_t>> listed;
  // Only frequencies 1 to 5 occur, so among 126 tokens at least 26 share one.
  for (const std::string& token : tokens) listed.emplace_back(token, 1 + random() % 5);
  // Higher frequency first, then ascending bytes on a tie: the order the builder demands. Sorting
  // has to come before numbering, as ids must follow positions.
  std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return compare_token_bytes(a.first, b.first) < 0;
  });
  return numbered(listed);
}

TEST(BuildVocabularyTable, EmptyListGivesTheDigestOfTheHeaderAlone) {
  // An empty list is valid input, not a failure, and lookups in the resulting table simply miss.
  const VocabularyTable table = must_build({});
  EXPECT_TRUE(table.entries().empty());
  EXPECT_TRUE(table.index().empty());
  EXPECT_EQ(hex(table.digest()), testing::EMPTY_VOCABULARY_DIGEST);
  EXPECT_EQ(vocabulary_lookup(table, "IDENT"), nullptr);
  EXPECT_EQ(vocabulary_token_id(table, "IDENT"), UNK_ID);
}

TEST(BuildVocabularyTable, KeepsEntriesInIdOrderAndDigestsThem) {
  const VocabularyTable table = must_build(testing::small_vocabulary());
  // The spans are copied into vectors because std::span has no equality operator. The index holds
  // positions, not ids: its first value, 1, points at "=", whose id is 3.
  EXPECT_EQ(std::vector<VocabularyEntry>(table.entries().begin(), table.entries().end()),
            testing::small_vocabulary());
  // "=" < "IDENT" < "NUMBER" byte-wise.
  EXPECT_EQ(std::vector<std::uint8_t>(table.index().begin(), table.index().end()),
            (std::vector<std::uint8_t>{1, 0, 2}));
  EXPECT_EQ(hex(table.digest()), testing::SMALL_VOCABULARY_DIGEST);
}

TEST(BuildVocabularyTable, RefusesBrokenListsWithTheFirstRuleBroken) {
  std::vector<VocabularyEntry> too_many = full_vocabulary();
  // The full list already uses ids 2..127, so this entry breaks the id range as well; expecting
  // too_many_entries shows that the count is checked first. Its 14 bytes cannot equal a generated
  // token, which has at most 12.
  too_many.push_back(entry("~~~~~~~~~~~~~~", 1, 128));
  struct Case {
    const char* name;
    std::vector<VocabularyEntry> entries;
    VocabularyFailure expected;
  };
  // Failures name the position in the list, not the id. For a broken sequence the two values are
  // the id expected and the id found: ids 2, 4 give (3, 4), since position 1 must hold id 3. Other
  // than in the cases about precedence, a list should break just one rule, or the failure reported
  // may be a different one.
  const std::vector<Case> cases = {
      {"127 entries", too_many, VocabularyFailure::too_many_entries(127)},
      {"id 0", {entry("a", 1, 0)}, VocabularyFailure::id_out_of_range(0, 0)},
      {"id 1", {entry("a", 1, 1)}, VocabularyFailure::id_out_of_range(0, 1)},
      {"id 128", {entry("a", 1, 128)}, VocabularyFailure::id_out_of_range(0, 128)},
      {"id 255", {entry("a", 1, 255)}, VocabularyFailure::id_out_of_range(0, 255)},
      {"empty token", {entry("a", 2, 2), entry("", 1, 3)}, VocabularyFailure::empty_token(1)},
      {"token above the limit", {entry(std::string(MAX_TOKEN_BYTES + 1, 'x'), 1, 2)},
       VocabularyFailure::token_too_long(0, MAX_TOKEN_BYTES + 1)},
      {"zero frequency", {entry("abc", 0, 2)}, VocabularyFailure::zero_frequency(0, 3)},
      {"ids 2, 2", {entry("a", 2, 2), entry("b", 1, 2)}, VocabularyFailure::duplicate_id(1, 2)},
      {"ids 2, 4", {entry("a", 2, 2), entry("b", 1, 4)}, VocabularyFailure::id_out_of_sequence(3, 4)},
      {"ids 3, 2", {entry("a", 2, 3), entry("b", 1, 2)}, VocabularyFailure::id_out_of_sequence(2, 3)},
      {"single entry not id 2", {entry("a", 1, 3)}, VocabularyFailure::id_out_of_sequence(2, 3)},
      // The first pass covers every entry before any id order is looked at.
      {"first pass before second", {entry("a", 2, 3), entry("", 1, 2)}, VocabularyFailure::empty_token(1)},
      {"equal tokens", {entry("a", 1, 2), entry("a", 1, 3)}, VocabularyFailure::duplicate_token(0, 1)},
      {"equal tokens apart", {entry("b", 3, 2), entry("c", 2, 3), entry("b", 1, 4)},
       VocabularyFailure::duplicate_token(0, 2)},
      // Duplicates are found before order, even when both break.
      {"duplicate found before order", {entry("b", 1, 2), entry("a", 5, 3), entry("b", 1, 4)},
       VocabularyFailure::duplicate_token(0, 2)},
      {"frequency rises", {entry("a", 5, 2), entry("b", 7, 3)}, VocabularyFailure::entries_out_of_order(1)},
      {"tie out of byte order", {entry("b", 5, 2), entry("a", 5, 3)}, VocabularyFailure::entries_out_of_order(1)},
      {"tie with a longer key first", {entry("ab", 5, 2), entry("a", 5, 3)},
       VocabularyFailure::entries_out_of_order(1)},
      {"tie compares bytes unsigned", {entry("\x80", 5, 2), entry("\x7f", 5, 3)},
       VocabularyFailure::entries_out_of_order(1)},
  };
  for (const Case& c : cases) {
    // The builder takes its list by rvalue, so each constant case is copied first.
    Result<VocabularyTable, VocabularyFailure> table = build_vocabulary_table(std::vector<VocabularyEntry>(c.entries));
    // An assertion rather than an expectation, because the next line reads the error, which exists
    // only on failure.
    ASSERT_FALSE(table.ok()) << c.name;
    EXPECT_EQ(table.error(), c.expected) << c.name;
  }
}

TEST(BuildVocabularyTable, AcceptsTheLimits) {
  // A prefix before the longer key on a tie; unsigned byte order on a tie.
  EXPECT_TRUE(build_vocabulary_table({entry("a", 5, 2), entry("ab", 5, 3), entry("\x7f", 5, 4),
                                      entry("\x80", 5, 5)})
                  .ok());
  // Exactly 65536 bytes is accepted; the refused case above has one byte more.
  EXPECT_TRUE(build_vocabulary_table({entry(std::string(MAX_TOKEN_BYTES, 'x'), 1, 2)}).ok());

  const VocabularyTable table = must_build(full_vocabulary());
  ASSERT_EQ(table.entries().size(), MAX_VOCABULARY_ENTRIES);
  for (const VocabularyEntry& e : full_vocabulary()) {
    const VocabularyEntry* found = vocabulary_lookup(table, e.token);
    // Must stop the test on null, since the next line dereferences the result.
    ASSERT_NE(found, nullptr) << hex(e.token);
    EXPECT_EQ(found->id, e.id);
    EXPECT_EQ(vocabulary_token_id(table, e.token), e.id);
  }
}

TEST(VocabularyLookup, MatchesWholeKeysOnly) {
  // The explicit length 3 keeps the zero byte and the "b" after it; built from the bare literal,
  // the token would end at "a".
  const VocabularyTable table = must_build({entry("IDENT", 9, 2), entry("if", 8, 3), entry(std::string("a\0b", 3), 7, 4),
                                            entry("continue_", 6, 5)});
  // Near misses: empty, cut short, extended or in another case. "continue" has 8 bytes and takes
  // the short-key path, though the stored "continue_" has 9 and is found by the binary search.
  for (std::string_view key : {std::string_view(""), std::string_view("IDEN"), std::string_view("IDENTX"),
                               std::string_view("ident"), std::string_view("i"), std::string_view("ifx"),
                               std::string_view("a"), std::string_view("a\0", 2), std::string_view("continue"),
                               std::string_view("continue__")}) {
    EXPECT_EQ(vocabulary_lookup(table, key), nullptr) << hex(key);
    EXPECT_EQ(vocabulary_token_id(table, key), UNK_ID) << hex(key);
  }
  EXPECT_EQ(vocabulary_token_id(table, std::string_view("a\0b", 3)), 4);
  EXPECT_EQ(vocabulary_token_id(table, "continue_"), 5);  // past the packed-key length
}

// Short keys of different lengths can pack to the same integer ("ab" and
// "abb"; "abcd" and "abcdabcd"): only the length tells them apart.
TEST(VocabularyLookup, KeysThatPackAlikeStayApart) {
  // Two tables, so that each length is once the stored key and once the key asked for.
  const VocabularyTable short_first = must_build({entry("ab", 2, 2), entry("abcd", 2, 3)});
  const VocabularyTable long_first = must_build({entry("abb", 2, 2), entry("abcdabcd", 2, 3)});
  for (std::string_view key : {"abb", "abcdabcd"}) EXPECT_EQ(vocabulary_token_id(short_first, key), UNK_ID) << key;
  for (std::string_view key : {"ab", "abcd"}) EXPECT_EQ(vocabulary_token_id(long_first, key), UNK_ID) << key;
  EXPECT_EQ(vocabulary_token_id(short_first, "abcd"), 3);
  EXPECT_EQ(vocabulary_token_id(long_first, "abcdabcd"), 3);
}

// The packed short-key path must answer exactly what the binary search answers.
TEST(VocabularyLookup, FastPathAgreesWithTheBinarySearch) {
  std::mt19937 random(7);
  // Full tables of two- and four-byte keys, so that keys which pack alike
  // ("xy" and "xyy", "abcd" and "abcdabcd") meet on crowded probe chains.
  std::vector<std::pair<std::string, std::uint64_t>> crowded;
  std::set<std::string> seen;
  while (crowded.size() < MAX_VOCABULARY_ENTRIES) {
    // 144 two-byte keys over a-l, far more four-byte ones over a-f.
    const bool two = crowded.size() % 2 == 0;
    std::string token(two ? 2 : 4, '\0');
    for (char& c : token) c = static_cast<char>('a' + random() % (two ? 12 : 6));
    if (seen.insert(token).second) crowded.emplace_back(token, 1);
  }
  // All frequencies are 1 here, so byte order alone decides the sequence.
  std::sort(crowded.begin(), crowded.end(),
            [](const auto& a, const auto& b) { return compare_token_bytes(a.first, b.first) < 0; });
  std::vector<std::vector<VocabularyEntry>> vocabularies = {{}, testing::small_vocabulary(), full_vocabulary(),
                                                            numbered(crowded)};
  // Keys are copied out before the list is moved into the builder below; afterwards its tokens can
  // no longer be relied on.
  for (std::vector<VocabularyEntry>& listed : vocabularies) {
    std::vector<std::string> keys;
    for (const VocabularyEntry& e : listed) {
      const std::string& t = e.token;
      keys.push_back(t);
      // A one-byte token yields the empty key here, which must miss as well.
      keys.push_back(t.substr(0, t.size() - 1));
      keys.push_back(t + '\0');
      keys.push_back(t + 'a');
      if (t.size() == 2) keys.push_back(t + t[1]);
      if (t.size() == 3) keys.push_back(t.substr(0, 2));
      if (t.size() == 4) keys.push_back(t + t);
    }
    // Covers the three-byte partner of all 144 possible two-byte keys, whether or not the key
    // itself is stored.
    for (char x = 'a'; x <= 'l'; ++x) {
      for (char y = 'a'; y <= 'l'; ++y) keys.push_back({x, y, y});
    }
    for (int i = 0; i < 20000; ++i) {
      // Lengths 0 to 10 reach every path: empty, single byte, packed up to 8, and the binary
      // search for 9 and 10.
      std::string key(random() % 11, '\0');
      for (char& c : key) c = static_cast<char>(random() % 5 == 0 ? random() % 256 : 'a' + random() % 4);
      keys.push_back(key);
    }
    const VocabularyTable table = must_build(std::move(listed));
    for (const std::string& key : keys) {
      const VocabularyEntry* found = vocabulary_lookup(table, key);
      ASSERT_EQ(vocabulary_token_id(table, key), found != nullptr ? found->id : UNK_ID) << hex(key);
    }
  }
}

TEST(VocabularyDigest, ChangesWithEveryValueThatEntersIt) {
  const std::string base = hex(must_build(testing::small_vocabulary()).digest());
  // Each variant must still be a valid list, or it would have no digest to compare.
  std::vector<std::vector<VocabularyEntry>> variants(4, testing::small_vocabulary());
  variants[0][0].frequency = 101;
  variants[1][2].token = "NUMBES";
  variants[2].pop_back();
  // Id 5 follows ids 2..4. With the lowest legal frequency and a token that sorts after "NUMBER",
  // the entry can stand last even on a tie.
  variants[3].push_back(entry("x", 1, 5));
  std::set<std::string> digests = {base};
  for (std::vector<VocabularyEntry>& v : variants) digests.insert(hex(must_build(std::move(v)).digest()));
  // The set merges equal digests, so five means that the base and the four variants all differ
  // from one another, not just from the base.
  EXPECT_EQ(digests.size(), 5U);
}

}  // namespace
}  // namespace tessor
