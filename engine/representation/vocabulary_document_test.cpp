/*
 * Checks the document reader by composing JSON text from raw field texts, spoiling chosen fields
 * and comparing the exact failure that comes back. A consistent set of fields, whose digest is
 * computed from the same entries, is the usual starting point, so that a refusal comes from the
 * change and not from the rest. The tests move from accepted documents and their equivalent
 * writings to refused shapes, then to the order of checks between fields and within an entry, and
 * end with size limits and the hex decoder.
 */
#include "representation/vocabulary_document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "representation/lower_hex.hpp"
#include "representation/test_support.hpp"

namespace tessor {
namespace {

using testing::entry;
using testing::hex;

// Raw JSON text of each field of the document; a test replaces what it needs.
struct DocumentFields {
  std::string schema_version = "1";
  // The quotes belong to the value, because the text is pasted into the document as it stands.
  // This lets a test put null, a number or a broken string in the same place.
  std::string lexical_spec = R"("tessor-lexical-2026-11-29")";
  std::string vocabulary_size = "128";
  std::string pad_id = "0";
  std::string unk_id = "1";
  // The entries and the digest have no default and must agree with each other; fields_for sets
  // both from one list.
  std::string entries;
  std::string sha256;
};

// The token is written as hex of its bytes, so "=" with id 3 and frequency 50 becomes
// {"id":3,"token_hex":"3d","frequency":50}.
std::string entry_object(const VocabularyEntry& e) {
  return R"({"id":)" + std::to_string(e.id) + R"(,"token_hex":")" + hex(e.token) + R"(","frequency":)" +
         std::to_string(e.frequency) + "}";
}

// The same record without key names, [3,"3d",50]. Position alone gives a value its meaning, so the
// order id, token, frequency is fixed.
std::string entry_array(const VocabularyEntry& e) {
  return "[" + std::to_string(e.id) + R"(,")" + hex(e.token) + R"(",)" + std::to_string(e.frequency) + "]";
}

// An empty list gives "[]", and the comma goes before each entry but the first, since JSON allows
// none at the end.
std::string entries_json(const std::vector<VocabularyEntry>& entries, bool as_arrays = false) {
  std::string out = "[";
  for (std::size_t p = 0; p < entries.size(); ++p) {
    if (p != 0) out += ",";
    out += as_arrays ? entry_array(entries[p]) : entry_object(entries[p]);
  }
  return out + "]";
}

// Builds a real table to get the digest, so the list has to satisfy the table's rules. Tests of
// invalid entries therefore start from a valid list and replace the entries text afterwards.
std::string digest_json(const std::vector<VocabularyEntry>& entries) {
  return "\"" + hex(testing::must_build(entries).digest()) + "\"";
}

DocumentFields fields_for(const std::vector<VocabularyEntry>& entries) {
  DocumentFields fields;
  fields.entries = entries_json(entries);
  fields.sha256 = digest_json(entries);
  return fields;
}

std::string object_document(const DocumentFields& f) {
  return R"({"schema_version":)" + f.schema_version + R"(,"lexical_spec":)" + f.lexical_spec +
         R"(,"vocabulary_size":)" + f.vocabulary_size + R"(,"pad_id":)" + f.pad_id + R"(,"unk_id":)" + f.unk_id +
         R"(,"entries":)" + f.entries + R"(,"sha256":)" + f.sha256 + "}";
}

// The values stand in the order in which object_document writes its keys, as the positional form
// has no names to go by.
std::string array_document(const DocumentFields& f) {
  return "[" + f.schema_version + "," + f.lexical_spec + "," + f.vocabulary_size + "," + f.pad_id + "," +
         f.unk_id + "," + f.entries + "," + f.sha256 + "]";
}

// A valid document that the tests load as it is, cut short or wrap in other text.
const std::string SMALL = object_document(fields_for(testing::small_vocabulary()));

// A document that loads by mistake comes back with 999 in both numbers, a marker that shows up in
// the failed comparison. Asking an accepted result for its error is thereby avoided.
VocabularyFailure failure_of(std::string_view document) {
  Result<VocabularyTable, VocabularyFailure> table = parse_vocabulary_json(document);
  if (table.ok()) return VocabularyFailure{VocabularyFailure::Reason::malformed_document, 999, 999};
  return table.error();
}

// Gives text in both cases, so one comparison covers content and acceptance. "refused: " and a
// reason number can't equal a hex digest and show up in the test's message.
std::string digest_of(std::string_view document) {
  Result<VocabularyTable, VocabularyFailure> table = parse_vocabulary_json(document);
  if (!table.ok()) return "refused: " + std::to_string(static_cast<int>(table.error().reason));
  return hex(table.value().digest());
}

TEST(ParseVocabularyJson, AcceptsTheEmptyVocabulary) {
  DocumentFields fields;
  fields.entries = "[]";
  // The digest is a constant and not computed here, so a change of the table's encoding makes this
  // document fail to load.
  fields.sha256 = "\"" + std::string(testing::EMPTY_VOCABULARY_DIGEST) + "\"";
  Result<VocabularyTable, VocabularyFailure> table = parse_vocabulary_json(object_document(fields));
  ASSERT_TRUE(table.ok());
  EXPECT_TRUE(table.value().entries().empty());
  // A table with no entries is still usable and answers a lookup with the unknown id.
  EXPECT_EQ(vocabulary_token_id(table.value(), "IDENT"), UNK_ID);
}

TEST(ParseVocabularyJson, LoadsTheTableThatTheDocumentDescribes) {
  Result<VocabularyTable, VocabularyFailure> table = parse_vocabulary_json(SMALL);
  ASSERT_TRUE(table.ok());
  const VocabularyTable& loaded = table.value();
  // The view is copied into a vector because std::span has no equality operator.
  EXPECT_EQ(std::vector<VocabularyEntry>(loaded.entries().begin(), loaded.entries().end()),
            testing::small_vocabulary());
  // The digest inside SMALL comes from the same code that checks it, so loading alone would not
  // notice a changed encoding. The constant does.
  EXPECT_EQ(hex(loaded.digest()), testing::SMALL_VOCABULARY_DIGEST);
  const std::string bytes = SMALL;
  EXPECT_TRUE(parse_vocabulary_json(std::span<const std::uint8_t>(
                                        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                  .ok());
}

// Layout, key order and record form leave the content, and so the digest, alone.
TEST(ParseVocabularyJson, EveryWritingOfTheSameContentLoadsTheSame) {
  const std::vector<VocabularyEntry> small = testing::small_vocabulary();
  // An object outside with positional records inside. Below, array_document is also given both
  // kinds of record, so the two forms are shown to be independent at each level.
  DocumentFields arrays = fields_for(small);
  arrays.entries = entries_json(small, true);
  const std::string sha = digest_json(small);
  // The keys of the document come in reverse, and a positional record stands between two object
  // records in the same list.
  const std::string reordered =
      R"({"sha256":)" + sha + R"(,"entries":[{"frequency":100,"token_hex":"4944454e54","id":2},)"
      R"([3,"3d",50],{"token_hex":"4e554d424552","frequency":50,"id":4}],"unk_id":1,"pad_id":0,)"
      R"("vocabulary_size":128,"lexical_spec":"tessor-lexical-2026-11-29","schema_version":1})";
  // Holds all four JSON whitespace characters, before, between and after the values. Its entry
  // list is empty, which is why it is compared with the other digest below.
  const std::string spaced = " \t\r\n{ \"schema_version\" :\t1 ,\r\n\"lexical_spec\":\"tessor-lexical-2026-11-29\","
                             "\"vocabulary_size\":128,\"pad_id\":0,\"unk_id\":1,\"entries\":[ ] ,\"sha256\":\"" +
                             std::string(testing::EMPTY_VOCABULARY_DIGEST) + "\" } \n\t\r ";
  // Escapes are decoded before the texts are compared.
  DocumentFields escaped = fields_for(small);
  escaped.lexical_spec = R"("tessor\u002dlexical-2026-11-29")";
  escaped.entries = R"([{"\u0069d":2,"token_hex":"4944454e54","frequency":100},[3,"\u0033d",50],[4,"4e554d424552",50]])";

  for (const std::string& document :
       {array_document(fields_for(small)), array_document(arrays), object_document(arrays), reordered,
        object_document(escaped)}) {
    EXPECT_EQ(digest_of(document), testing::SMALL_VOCABULARY_DIGEST) << document;
  }
  EXPECT_EQ(digest_of(spaced), testing::EMPTY_VOCABULARY_DIGEST);
}

TEST(ParseVocabularyJson, RefusesWhatIsNotADocumentOfTheRequiredShape) {
  const std::string one = R"({"id":2,"token_hex":"61","frequency":1})";
  // The digest kept here belongs to the entry id 2, "61", frequency 1, from which most of the
  // replaced lists differ by one detail. The shape check must refuse them before their content
  // matters.
  auto with_entries = [](std::string entries) {
    DocumentFields fields = fields_for({entry("a", 1, 2)});
    fields.entries = std::move(entries);
    return object_document(fields);
  };
  // Takes a pointer to member, so one helper can replace any of the seven fields in an otherwise
  // valid document.
  auto with = [](std::string DocumentFields::*field, std::string text) {
    DocumentFields fields = fields_for(testing::small_vocabulary());
    fields.*field = std::move(text);
    return object_document(fields);
  };
  const std::string no_close = SMALL.substr(0, SMALL.size() - 1);
  // Several cases are one step from valid. Vertical tab and form feed are not JSON whitespace.
  // "1.0", "1e0" and "10E-1" equal 1 but are not written as plain integers. 4294967296,
  // 18446744073709551616 and 256 are one more than 32, 64 and 8 bits hold. The zero bytes are
  // added as one-character strings, since a literal would end at the zero.
  const std::string documents[] = {
      "",
      " \n\t ",
      "\xEF\xBB\xBF" + SMALL,
      SMALL + "x",
      SMALL + std::string(1, '\0'),
      SMALL + std::string(1, '\0') + "x",
      SMALL + "\v",
      "\f" + SMALL,
      SMALL + SMALL,
      no_close,
      "null",
      "1",
      "[]",
      "{}",
      // Keys repeated, missing or unknown, in the document and in an entry.
      R"({"schema_version":1,)" + SMALL.substr(1),
      with(&DocumentFields::sha256, R"("")" R"(,"extra":1)"),
      with_entries(R"([{"id":2,"token_hex":"61","frequency":1,"id":2}])"),
      with_entries(R"([{"id":2,"token_hex":"61"}])"),
      with_entries(R"([{"id":2,"token_hex":"61","frequency":1,"weight":1}])"),
      // Number kinds and ranges.
      with(&DocumentFields::schema_version, "1.0"),
      with(&DocumentFields::schema_version, "-1"),
      with(&DocumentFields::schema_version, "-0"),
      with(&DocumentFields::schema_version, "1e0"),
      with(&DocumentFields::schema_version, "10E-1"),
      with(&DocumentFields::schema_version, "01"),
      with(&DocumentFields::schema_version, "+1"),
      with(&DocumentFields::schema_version, "4294967296"),
      with(&DocumentFields::vocabulary_size, "18446744073709551616"),
      with(&DocumentFields::pad_id, "256"),
      with(&DocumentFields::unk_id, "1.5"),
      with_entries(R"([{"id":256,"token_hex":"61","frequency":1}])"),
      with_entries(R"([{"id":2,"token_hex":"61","frequency":18446744073709551616}])"),
      with_entries(R"([{"id":2,"token_hex":"61","frequency":-1}])"),
      // Types.
      with(&DocumentFields::schema_version, R"("1")"),
      with(&DocumentFields::lexical_spec, "null"),
      with(&DocumentFields::vocabulary_size, "true"),
      with(&DocumentFields::sha256, "[]"),
      with(&DocumentFields::entries, "{}"),
      with(&DocumentFields::entries, "[1]"),
      with(&DocumentFields::entries, "[[" + one + "]]"),
      with_entries(R"([{"id":"2","token_hex":"61","frequency":1}])"),
      with_entries(R"([{"id":2,"token_hex":97,"frequency":1}])"),
      with_entries(R"([{"id":2,"token_hex":["61"],"frequency":1}])"),
      // Array forms with the wrong number of values or out of order.
      with_entries(R"([[2,"61"]])"),
      with_entries(R"([[2,"61",1,1]])"),
      with_entries(R"([["61",2,1]])"),
      "[1,\"tessor-lexical-2026-11-29\",128,0,1,[]]",
      "[1,\"tessor-lexical-2026-11-29\",128,0,1,[],\"" + std::string(64, '0') + "\",1]",
      // Texts that are not JSON strings: unpaired surrogates, bad UTF-8, raw controls.
      with(&DocumentFields::lexical_spec, R"("tessor-lexical-2026-11-29\ud800")"),
      with(&DocumentFields::lexical_spec, R"("\udc00tessor-lexical-2026-11-29")"),
      with(&DocumentFields::lexical_spec, R"("\ud800\u0041")"),
      with(&DocumentFields::lexical_spec, "\"tessor-lexical-2026-11-29\xff\""),
      with(&DocumentFields::lexical_spec, "\"tessor-lexical-2026-11-29\n\""),
      with(&DocumentFields::lexical_spec, "'tessor-lexical-2026-11-29'"),
      // Not JSON.
      SMALL.substr(0, SMALL.size() - 1) + ",}",
      "/* c */" + SMALL,
  };
  // The answer is the same for each of them: a fault of shape carries no position and no detail.
  for (const std::string& document : documents) {
    EXPECT_EQ(failure_of(document), VocabularyFailure::malformed_document()) << document;
  }
}

// Many cases hold two faults at once, and the expected failure is the one whose check comes first.
// Moving a check in check_and_build makes such a case fail.
TEST(ParseVocabularyJson, ChecksTheFieldsInOrder) {
  auto with = [](std::initializer_list<std::pair<std::string DocumentFields::*, std::string>> changes) {
    DocumentFields fields = fields_for(testing::small_vocabulary());
    for (const auto& [field, text] : changes) fields.*field = text;
    return object_document(fields);
  };
  // One record more than the 126 that ids 2 to 127 allow. Each record is also wrong in its id, hex
  // and frequency, so any answer other than the count would show that the records were looked at
  // too early.
  std::string many = "[";
  for (int p = 0; p < 127; ++p) many += std::string(p == 0 ? "" : ",") + R"([0,"zz",0])";
  many += "]";
  using F = DocumentFields;
  struct Case {
    std::string document;
    VocabularyFailure expected;
  };
  // Shows that the digest's length is counted in bytes. After 63 letters it makes 65 bytes, a
  // wrong length although there are 64 characters; after 62 it makes 64 bytes, which pass the
  // length check and fail as hex.
  const std::string e_acute = "\xC3\xA9";  // two UTF-8 bytes
  // The list cases need valid hex and frequencies to get as far as the table. Ids 2 and 4 give
  // id_out_of_sequence(3, 4), the id expected at the second place and the one found. Frequency 101
  // in place of 100 breaks no list rule, so only the digest comparison can refuse it.
  const Case cases[] = {
      {with({{&F::schema_version, "2"}, {&F::lexical_spec, R"("x")"}}), VocabularyFailure::unsupported_schema_version(2)},
      {with({{&F::schema_version, "4294967295"}}), VocabularyFailure::unsupported_schema_version(4294967295)},
      {with({{&F::lexical_spec, R"("tessor-lexical-2026-11-30")"}, {&F::vocabulary_size, "1"}}),
       VocabularyFailure::lexical_spec_mismatch()},
      {with({{&F::lexical_spec, R"("tessor-lexical-2026-11-29 ")"}}), VocabularyFailure::lexical_spec_mismatch()},
      {with({{&F::vocabulary_size, "127"}, {&F::pad_id, "3"}}), VocabularyFailure::vocabulary_size_mismatch(127)},
      {with({{&F::vocabulary_size, "18446744073709551615"}}),
       VocabularyFailure::vocabulary_size_mismatch(18446744073709551615ULL)},
      {with({{&F::pad_id, "2"}, {&F::entries, many}}), VocabularyFailure::special_id_mismatch()},
      {with({{&F::unk_id, "0"}}), VocabularyFailure::special_id_mismatch()},
      // Counted before the digest text or any token text is looked at.
      {with({{&F::entries, many}, {&F::sha256, R"("X")"}}), VocabularyFailure::too_many_entries(127)},
      {with({{&F::sha256, "\"" + std::string(63, 'a') + "\""}}), VocabularyFailure::invalid_digest_length()},
      {with({{&F::sha256, "\"" + std::string(65, 'a') + "\""}}), VocabularyFailure::invalid_digest_length()},
      {with({{&F::sha256, "\"" + std::string(63, 'a') + e_acute + "\""}}), VocabularyFailure::invalid_digest_length()},
      {with({{&F::sha256, "\"" + std::string(62, 'a') + e_acute + "\""}}), VocabularyFailure::invalid_hex()},
      {with({{&F::sha256, "\"" + std::string(63, 'a') + "A\""}}), VocabularyFailure::invalid_hex()},
      {with({{&F::sha256, R"(")" + std::string(62, 'a') + R"(\u0061A")"}}), VocabularyFailure::invalid_hex()},
      // Entry list rules pass through from the table.
      {with({{&F::entries, R"([[2,"61",1],[4,"62",1]])"}}), VocabularyFailure::id_out_of_sequence(3, 4)},
      {with({{&F::entries, R"([[2,"61",1],[3,"61",1]])"}}), VocabularyFailure::duplicate_token(0, 1)},
      {with({{&F::entries, R"([[0,"61",1]])"}}), VocabularyFailure::id_out_of_range(0, 0)},
      // Everything valid, but the stored digest is of other contents.
      {with({{&F::entries, entries_json({entry("IDENT", 101, 2), entry("=", 50, 3), entry("NUMBER", 50, 4)})}}),
       VocabularyFailure::vocabulary_digest_mismatch()},
      {with({{&F::sha256, "\"" + std::string(64, '0') + "\""}}), VocabularyFailure::vocabulary_digest_mismatch()},
  };
  // The printed text is cut to 300 characters because the case with 127 records is long.
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.document), c.expected) << c.document.substr(0, 300);
}

TEST(ParseVocabularyJson, ReportsTheFirstBadEntryAndItsFirstFault) {
  // The stored digest stays that of the small vocabulary. It is valid hex, so the reader gets past
  // it, and these entries fail before the digests are compared.
  auto with_entries = [](std::string entries) {
    DocumentFields fields = fields_for(testing::small_vocabulary());
    fields.entries = std::move(entries);
    return object_document(fields);
  };
  // Both too long and not hex. The length is checked first, and its odd number of digits rounds up
  // to MAX_TOKEN_BYTES + 1 bytes, the same figure that one whole extra pair gives.
  const std::string too_long_bad = std::string(MAX_TOKEN_HEX_BYTES + 1, 'G');
  struct Case {
    std::string entries;
    VocabularyFailure expected;
  };
  // The numbers are the entry's place, counted from 0, and a length in decoded bytes: "616263"
  // with frequency 0 gives zero_frequency(0, 3). Id 9 in a first entry does not show, because the
  // second entry's empty token is found while decoding, before the table sees any id.
  const Case cases[] = {
      {R"([[2,"61",1],[3,"",1]])", VocabularyFailure::empty_token(1)},
      {R"([[2,"4A",1]])", VocabularyFailure::invalid_hex()},
      {R"([[2,"616",1]])", VocabularyFailure::invalid_hex()},
      {R"([[2,"61",1],[3,"62",0]])", VocabularyFailure::zero_frequency(1, 1)},
      {R"([[2,"616263",0]])", VocabularyFailure::zero_frequency(0, 3)},
      // The id is the table's business, after every entry has decoded.
      {R"([[9,"61",1],[3,"",1]])", VocabularyFailure::empty_token(1)},
      {R"([[2,"",1],[3,"zz",0]])", VocabularyFailure::empty_token(0)},
      // Within one entry: text length, hex, emptiness, frequency.
      {"[[2,\"" + too_long_bad + "\",0]]", VocabularyFailure::token_too_long(0, MAX_TOKEN_BYTES + 1)},
      {"[[2,\"61\",1],[3,\"" + std::string(MAX_TOKEN_HEX_BYTES + 2, 'a') + "\",1]]",
       VocabularyFailure::token_too_long(1, MAX_TOKEN_BYTES + 1)},
      {R"([[2,"6G",0]])", VocabularyFailure::invalid_hex()},
      {R"([[2,"",0]])", VocabularyFailure::empty_token(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(with_entries(c.entries)), c.expected) << c.entries.substr(0, 80);
}

// The longest token is accepted at exactly the limit; the test above refuses one more byte.
TEST(ParseVocabularyJson, TokenLengthLimit) {
  const std::vector<VocabularyEntry> longest = {entry(std::string(MAX_TOKEN_BYTES, '\x5a'), 1, 2)};
  EXPECT_TRUE(parse_vocabulary_json(object_document(fields_for(longest))).ok());
}

TEST(ParseVocabularyJson, DocumentSizeLimit) {
  std::string padded = SMALL;
  // Trailing spaces are valid JSON whitespace, so the document can be stretched to exactly the
  // limit and still load. One space more is refused for its size, with the size that was given.
  padded.resize(MAX_VOCABULARY_DOCUMENT_BYTES, ' ');
  EXPECT_TRUE(parse_vocabulary_json(padded).ok());
  padded.push_back(' ');
  EXPECT_EQ(failure_of(padded), VocabularyFailure::document_too_large(MAX_VOCABULARY_DOCUMENT_BYTES + 1));
}

TEST(DecodeLowerHex, DecodesPairsHighNibbleFirst) {
  Result<std::string, VocabularyFailure> decoded = decode_lower_hex("00ff7fa0");
  ASSERT_TRUE(decoded.ok());
  // The length is passed because the first decoded byte is zero and would otherwise end the
  // literal.
  EXPECT_EQ(decoded.value(), std::string("\x00\xff\x7f\xa0", 4));
  // Empty text is valid for the decoder; the rule that a token may not be empty belongs to its
  // callers.
  Result<std::string, VocabularyFailure> empty = decode_lower_hex("");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
  // An odd digit count, a letter past f, capitals in either place of the pair, a space and a byte
  // above 0x7F.
  for (std::string_view bad : {"a", "0g", "0A", "F0", " 0", "0\xc3"}) {
    Result<std::string, VocabularyFailure> refused = decode_lower_hex(bad);
    ASSERT_FALSE(refused.ok()) << bad;
    EXPECT_EQ(refused.error(), VocabularyFailure::invalid_hex()) << bad;
  }
}

}  // namespace
}  // namespace tessor
