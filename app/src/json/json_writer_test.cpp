/*
 * Checks the exact text JsonWriter produces in its compact and indented layouts, and the error it
 * reports when calls arrive in an order that cannot form one document. A test pushes calls into a
 * writer and takes the result with finish(), usually through a helper that turns a failed document
 * into a test failure and an empty string. Expected text is spelled out, produced by a second
 * writer making equivalent calls, or replaced by reading the output back with std::from_chars or
 * nlohmann::json. Because finish() also resets the writer, some tests go on to write another
 * document with the same object.
 */
#include "app/src/json/json_writer.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace tessor {
namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns a string. Execution therefore continues after a failure, and the empty
// string stands for it: a writer that was given nothing reports an error, so no successful
// document is empty.
std::string finished(JsonWriter& w) {
  JsonDocument doc = w.finish();
  EXPECT_TRUE(doc.ok()) << json_write_error_name(doc.error());
  return doc.ok() ? std::move(doc).text() : std::string();
}

std::string one_string(std::string_view text) {
  JsonWriter w;
  w.string(text);
  return finished(w);
}

// The number is the whole document, so the layout can change only its spelling: there are no
// brackets or indentation, and the read-back test can expect the parser to consume the text to its
// end.
std::string one_number(double value, JsonLayout layout) {
  JsonWriter w(layout);
  w.number(value);
  return finished(w);
}

TEST(JsonWriterCompact, KeepsTheCallersKeyOrderAndWritesEveryKindOfValue) {
  JsonWriter w;
  w.begin_object();
  // std::uint8_t is a character type on common platforms; the expected 7 shows that it is written
  // as a number and not as the character with that code.
  w.key("zeta").integer(std::uint8_t{7});
  // The two 64-bit extremes need different types: 18446744073709551615 does not fit a signed
  // 64-bit integer and -9223372036854775808 does not fit an unsigned one, so converting both to a
  // single type would spoil one of them.
  w.key("alpha").begin_array().integer(std::numeric_limits<std::uint64_t>::max())
      .integer(std::numeric_limits<std::int64_t>::min()).integer(0).end_array();
  w.key("flags").begin_array().boolean(true).boolean(false).end_array();
  w.key("empty_object").begin_object().end_object();
  w.key("empty_array").begin_array().end_array();
  w.key("nested").begin_array().begin_array().integer(1).end_array()
      .begin_object().key("k").null().end_object().end_array();
  // An absent optional still writes its member, with null as the value, so the key does not vanish
  // from the object.
  w.key("absent").optional_number(std::nullopt);
  w.key("text").optional_string("é");
  w.end_object();
  EXPECT_EQ(finished(w),
            R"({"zeta":7,"alpha":[18446744073709551615,-9223372036854775808,0],"flags":[true,false],)"
            R"("empty_object":{},"empty_array":[],"nested":[[1],{"k":null}],"absent":null,"text":"é"})");
}

TEST(JsonWriterCompact, TopLevelScalarsAreDocuments) {
  JsonWriter w;
  w.null();
  EXPECT_EQ(finished(w), "null");
  w.boolean(true);  // the writer is reusable after finish()
  EXPECT_EQ(finished(w), "true");
}

TEST(JsonWriterNumbers, DoublesByLayout) {
  struct Case {
    double value;
    const char* compact;
    const char* indented;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // In these rows the layouts part only at whole numbers. Compact takes the shorter spelling, so
  // 100000.0 becomes 1e+05 and 1.0 becomes 1; indented marks the value as a floating-point one,
  // giving 100000.0 and 1.0, yet leaves 1e+300 in exponent form. The sign of -0.0 survives in
  // both. NaN and the infinities have no JSON spelling and become null.
  const Case cases[] = {
      {0.1, "0.1", "0.1"},
      {0.5, "0.5", "0.5"},
      {1.0, "1", "1.0"},
      {0.0, "0", "0.0"},
      {-0.0, "-0", "-0.0"},
      {-3.0, "-3", "-3.0"},
      {1e-5, "1e-05", "1e-05"},
      {100000.0, "1e+05", "100000.0"},
      {9007199254740991.0, "9007199254740991", "9007199254740991.0"},
      {9007199254740992.0, "9007199254740992", "9007199254740992.0"},
      {1e300, "1e+300", "1e+300"},
      {0.30000000000000004, "0.30000000000000004", "0.30000000000000004"},
      {std::numeric_limits<double>::denorm_min(), "5e-324", "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "null", "null"},
      {inf, "null", "null"},
      {-inf, "null", "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one_number(c.value, JsonLayout::compact), c.compact) << c.compact;
    EXPECT_EQ(one_number(c.value, JsonLayout::indented), c.indented) << c.indented;
  }
}

TEST(JsonWriterNumbers, EveryFiniteDoubleReadsBackExactly) {
  // The seed is fixed and the standard defines this generator's output, so a failing value turns
  // up again on the next run.
  std::mt19937_64 random(20261130);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double value;
    // Copies the bit pattern; a cast would convert the integer's value instead and never give
    // fractions, negative numbers or tiny exponents.
    std::memcpy(&value, &bits, sizeof value);
    // NaN and infinity are written as null, which cannot be read back as a number. They are the
    // patterns whose 11 exponent bits are all ones, about 1 in 2048, so roughly 10 of the 20000
    // draws are skipped.
    if (!std::isfinite(value)) continue;
    for (JsonLayout layout : {JsonLayout::compact, JsonLayout::indented}) {
      const std::string text = one_number(value, layout);
      double back = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
      ASSERT_EQ(ec, std::errc()) << text;
      // from_chars stops without an error at the first character that does not belong to a number,
      // so trailing text would go unnoticed without this check.
      ASSERT_EQ(end, text.data() + text.size()) << text;
      // Compares bits because == treats 0.0 and -0.0 as equal and would miss a lost sign.
      ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
  }
}

TEST(JsonWriterStrings, EscapesAndUtf8) {
  struct Case {
    // A std::string and not a C string, so that the row with an embedded zero byte keeps all three
    // of its characters.
    std::string input;
    std::string written;
  };
  // How the U+FFFD counts come about: E2 82 is a correct start of a three-byte sequence, so both
  // bytes together give one mark, and a following z is kept. In E0 80 80 the byte 80 may not
  // follow E0, so the sequence breaks at once and each of the three bytes gets its own mark. ED A0
  // 80 gives three and F4 90 80 80 four for the same reason.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\path", R"("C:\\path")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},                 // DEL is no control character in JSON
      {"/", R"("/")"},                       // solidus stays as it is
      {"é\u2028€\U0001F600", "\"é\u2028€\U0001F600\""},  // valid UTF-8 passes through
      // Ill-formed UTF-8: one U+FFFD per maximal subpart.
      {"a\x80z", "\"a\uFFFDz\""},
      {"\xFF", "\"\uFFFD\""},
      {"\xE2\x82", "\"\uFFFD\""},            // truncated three-byte sequence
      {"\xE2\x82z", "\"\uFFFDz\""},
      {"\xF0\x9F\x98", "\"\uFFFD\""},        // truncated four-byte sequence
      {"\xC0\xAF", "\"\uFFFD\uFFFD\""},      // overlong
      {"\xE0\x80\x80", "\"\uFFFD\uFFFD\uFFFD\""},  // overlong
      {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},  // surrogate
      {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // above U+10FFFF
      {"\xF5", "\"\uFFFD\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one_string(c.input), c.written) << c.written;
  }
}

TEST(JsonWriterStrings, KeysAreEscapedLikeValues) {
  JsonWriter w;
  // Left raw, the quote would end the key early and the line feed would be a bare control
  // character inside a string, which JSON forbids.
  w.begin_object().key("a\"b\n").integer(1).end_object();
  EXPECT_EQ(finished(w), R"({"a\"b\n":1})");
}

// Long texts full of escapes grow the buffer far past its first 128 bytes.
TEST(JsonWriterStrings, RandomTextsReadBackUnchanged) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    // Counts pieces, not bytes: from none in round 0 up to 199 * 97 = 19303, where a piece adds
    // between one byte and the six of the two non-ASCII characters.
    const int length = round * 97;
    for (int i = 0; i < length; ++i) {
      const unsigned pick = random() % 4;
      // Covers 0x00 to 0x1F, the characters JSON requires to be escaped, zero byte included. The
      // other pieces are complete UTF-8 characters, so the text stays well-formed; ill-formed
      // bytes would come back as U+FFFD and break the comparison.
      if (pick == 0) text += static_cast<char>(random() % 0x20);
      else if (pick == 1) text += "\"\\";
      else if (pick == 2) text += "\u00e9\U0001F600";
      else text += static_cast<char>('a' + random() % 26);
    }
    JsonWriter w(round % 2 ? JsonLayout::indented : JsonLayout::compact);
    // The second copy starts wherever the first one ended, so the same text is also written into a
    // buffer that is already partly filled.
    w.begin_array().string(text).string(text).end_array();
    const std::string written = finished(w);
    const nlohmann::json back = nlohmann::json::parse(written);
    ASSERT_EQ(back.at(0).get<std::string>(), text);
    ASSERT_EQ(back.at(1).get<std::string>(), text);
  }
}

// Pins the indented form: two spaces per level, one element or member per line, a space after the
// colon, empty arrays and objects closed on the same line, and no line break after the last brace.
TEST(JsonWriterIndented, ReportLayout) {
  JsonWriter w(JsonLayout::indented);
  w.begin_object();
  w.key("schema_version").integer(1);
  w.key("analysis").begin_object();
  // The same amount is spelled 1.0 here and 1 under schema_version, because number() and integer()
  // stay distinguishable in this layout.
  w.key("score").number(1.0);
  w.key("tolerance").optional_number(std::nullopt);
  w.key("empty_list").begin_array().end_array();
  w.key("empty_record").begin_object().end_object();
  w.key("representation").begin_object();
  w.key("first").begin_object();
  w.key("token_ids").begin_array().integer(5).integer(0).end_array();
  w.key("valid_window_mask").begin_array().boolean(true).boolean(false).end_array();
  w.end_object();
  w.key("features").begin_array();
  w.begin_object().key("value").number(0.25).end_object();
  w.begin_array().integer(1).end_array();
  w.end_array();
  w.end_object();
  w.end_object();
  w.key("diagnostics").null();
  w.end_object();
  EXPECT_EQ(finished(w),
            "{\n"
            "  \"schema_version\": 1,\n"
            "  \"analysis\": {\n"
            "    \"score\": 1.0,\n"
            "    \"tolerance\": null,\n"
            "    \"empty_list\": [],\n"
            "    \"empty_record\": {},\n"
            "    \"representation\": {\n"
            "      \"first\": {\n"
            "        \"token_ids\": [\n"
            "          5,\n"
            "          0\n"
            "        ],\n"
            "        \"valid_window_mask\": [\n"
            "          true,\n"
            "          false\n"
            "        ]\n"
            "      },\n"
            "      \"features\": [\n"
            "        {\n"
            "          \"value\": 0.25\n"
            "        },\n"
            "        [\n"
            "          1\n"
            "        ]\n"
            "      ]\n"
            "    }\n"
            "  },\n"
            "  \"diagnostics\": null\n"
            "}");
}

// The breaks inside the string come out as the two-character escapes \r and \n, so the only real
// line breaks in the text are the two that the layout adds around the element.
TEST(JsonWriterIndented, StringsWithLineBreaksStayOnOneLine) {
  JsonWriter w(JsonLayout::indented);
  w.begin_array().string("a\r\nb").end_array();
  EXPECT_EQ(finished(w), "[\n  \"a\\r\\nb\"\n]");
}

// The whole-array calls must give exactly the element-by-element text: at
// shallow and deep indentation, across their internal chunks, and when empty.
TEST(JsonWriterArrays, WholeArraysMatchElementByElement) {
  std::vector<std::uint8_t> ids(1300);
  std::vector<std::int64_t> wide = {std::numeric_limits<std::int64_t>::min(), -1, 0,
                                    std::numeric_limits<std::int64_t>::max()};
  std::vector<std::int8_t> small = {-128, -1, 127};
  std::vector<std::uint64_t> none;
  // A plain array, because std::vector<bool> packs its bits and cannot be viewed as a
  // std::span<const bool>.
  bool flags[1022];
  // The cast wraps modulo 256, for example i = 7 gives 259 and so 3. As 37 is odd, the sequence
  // passes through all 256 values and mixes numbers of one, two and three digits.
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint8_t>(i * 37);
  for (std::size_t i = 0; i < 1022; ++i) flags[i] = i % 3 == 0;

  for (JsonLayout layout : {JsonLayout::compact, JsonLayout::indented}) {
    for (std::size_t depth : {std::size_t{0}, std::size_t{3}, std::size_t{12}}) {
      // Both branches must describe the same six inner arrays in the same order: ids, wide, small,
      // none, flags and an empty span. An array added to one branch has to be added to the other.
      // The surrounding objects only push the arrays deeper, since each level of depth adds one
      // object holding the key k.
      auto write = [&](JsonWriter& w, bool whole) {
        for (std::size_t d = 0; d < depth; ++d) w.begin_object().key("k");
        w.begin_array();
        if (whole) {
          w.integer_array(ids).integer_array(wide).integer_array(small).integer_array(none);
          w.boolean_array(flags).boolean_array(std::span<const bool>());
        } else {
          w.begin_array();
          for (auto v : ids) w.integer(v);
          w.end_array().begin_array();
          for (auto v : wide) w.integer(v);
          w.end_array().begin_array();
          for (auto v : small) w.integer(v);
          w.end_array().begin_array().end_array().begin_array();
          for (bool f : flags) w.boolean(f);
          w.end_array().begin_array().end_array();
        }
        w.end_array();
        for (std::size_t d = 0; d < depth; ++d) w.end_object();
      };
      JsonWriter by_element(layout);
      write(by_element, false);
      JsonWriter whole(layout);
      write(whole, true);
      const std::string expected = finished(by_element);
      // Stops before the comparison when the reference text is missing, as finished() returns an
      // empty string for a failed document.
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(finished(whole), expected) << "depth " << depth;
    }
  }
}

TEST(JsonWriterMisuse, IsReportedAndWritesNothing) {
  struct Case {
    const char* name;
    void (*write)(JsonWriter&);
    JsonWriteError error;
  };
  // Several rows go on with calls after the mistake, such as closing the object after a value
  // without a key, and still expect the error of the first mistake. The row that leaves an array
  // open breaks no rule while writing; the imbalance shows only when finish() is called.
  const Case cases[] = {
      {"value without key", [](JsonWriter& w) { w.begin_object().integer(1).end_object(); },
       JsonWriteError::misplaced_value},
      {"key in array", [](JsonWriter& w) { w.begin_array().key("k").end_array(); },
       JsonWriteError::misplaced_key},
      {"key at top level", [](JsonWriter& w) { w.key("k"); }, JsonWriteError::misplaced_key},
      {"two keys", [](JsonWriter& w) { w.begin_object().key("a").key("b"); },
       JsonWriteError::misplaced_key},
      {"key without value", [](JsonWriter& w) { w.begin_object().key("a").end_object(); },
       JsonWriteError::unbalanced},
      {"wrong bracket", [](JsonWriter& w) { w.begin_object().end_array(); },
       JsonWriteError::unbalanced},
      {"close at top level", [](JsonWriter& w) { w.end_object(); }, JsonWriteError::unbalanced},
      {"left open", [](JsonWriter& w) { w.begin_array().integer(1); }, JsonWriteError::unbalanced},
      {"two top-level values", [](JsonWriter& w) { w.integer(1).integer(2); },
       JsonWriteError::misplaced_value},
      {"nothing written", [](JsonWriter&) {}, JsonWriteError::empty},
      {"too deep",
       [](JsonWriter& w) {
         // The <= opens MAX_DEPTH + 1 arrays, one beyond the limit. They are never closed either,
         // but the depth error came first and is the one reported.
         for (std::size_t i = 0; i <= JsonWriter::MAX_DEPTH; ++i) w.begin_array();
       },
       JsonWriteError::too_deep},
  };
  for (const Case& c : cases) {
    JsonWriter w;
    c.write(w);
    // The first failure sticks; later valid calls change nothing.
    if (c.error != JsonWriteError::empty) w.null();
    const JsonDocument doc = w.finish();
    ASSERT_FALSE(doc.ok()) << c.name;
    EXPECT_EQ(doc.error(), c.error) << c.name;
    // finish() resets: the same writer then writes a fresh document.
    w.integer(3);
    EXPECT_EQ(finished(w), "3") << c.name;
  }
}

TEST(JsonWriterMisuse, MaximumDepthIsAllowed) {
  JsonWriter w;
  // Counterpart of the "too deep" row: exactly MAX_DEPTH levels must pass. The innermost array
  // stays empty, so the text is only brackets; a limit of 3 would give [[[]]].
  for (std::size_t i = 0; i < JsonWriter::MAX_DEPTH; ++i) w.begin_array();
  for (std::size_t i = 0; i < JsonWriter::MAX_DEPTH; ++i) w.end_array();
  EXPECT_EQ(finished(w), std::string(JsonWriter::MAX_DEPTH, '[') + std::string(JsonWriter::MAX_DEPTH, ']'));
}

}  // namespace
}  // namespace tessor
