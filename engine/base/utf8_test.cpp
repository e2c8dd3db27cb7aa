#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessor {
namespace {

struct Utf8Case {
  std::string_view text;
  std::optional<Utf8Error> expected;
};

constexpr std::optional<std::size_t> TRUNCATED = std::nullopt;

TEST(Utf8, ValidatorFindsTheFirstMaximalInvalidSubpart) {
  const Utf8Case cases[] = {
      {"", std::nullopt},
      {"plain ASCII text, long enough to take the sixteen-byte path twice over", std::nullopt},
      {std::string_view("\0\x7F", 2), std::nullopt},
      {"\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF", std::nullopt},
      {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF \xF3\xBF\xBF\xBF", std::nullopt},
      {"\xEF\xBB\xBF", std::nullopt},  // a byte-order mark is a character like any other
      // Bytes that never start a character.
      {"ab\x80", Utf8Error{2, 1}},
      {"\xBF", Utf8Error{0, 1}},
      {"\xC0\x80", Utf8Error{0, 1}},  // overlong NUL
      {"\xC1\xBF", Utf8Error{0, 1}},
      {"\xF5\x80\x80\x80", Utf8Error{0, 1}},
      {"\xFF", Utf8Error{0, 1}},
      // Second byte out of its lead's range.
      {"\xE0\x80\x80", Utf8Error{0, 1}},  // overlong three-byte
      {"\xED\xA0\x80", Utf8Error{0, 1}},  // surrogate U+D800
      {"\xF0\x8F\xBF\xBF", Utf8Error{0, 1}},  // overlong four-byte
      {"\xF4\x90\x80\x80", Utf8Error{0, 1}},  // above U+10FFFF
      {"\xC2\x41", Utf8Error{0, 1}},
      // A valid start cut short by a byte that does not continue it.
      {"x\xE2\x82\x41", Utf8Error{1, 2}},
      {"\xF0\x9F\x98\x41", Utf8Error{0, 3}},
      {"\xF0\x9F\x41", Utf8Error{0, 2}},
      {"\xE2\x82\xE2\x82\xAC", Utf8Error{0, 2}},
      // The text ends inside an otherwise valid character.
      {"\xF0\x9F\x98", Utf8Error{0, TRUNCATED}},
      {"abc\xE2", Utf8Error{3, TRUNCATED}},
      {"\xC2", Utf8Error{0, TRUNCATED}},
      // A defect after a long ASCII run and a valid multi-byte character.
      {"0123456789abcdef0123456789\xC3\xA9\xED\xBF\xBF", Utf8Error{28, 1}},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(validate_utf8(c.text), c.expected) << testing::PrintToString(std::string(c.text));
  }
}

TEST(Utf8, DefectAtEveryOffsetOfTheWidePath) {
  // The sixteen-byte step must not hide a bad byte at any lane.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text(40, 'a');
    text[at] = '\x80';
    EXPECT_EQ(validate_utf8(text), (Utf8Error{at, 1})) << at;
  }
}

TEST(Utf8, ReplacementKeepsValidTextAndMarksEachDefect) {
  EXPECT_EQ(replace_invalid_utf8("caf\xC3\xA9.py"), "caf\xC3\xA9.py");
  EXPECT_EQ(replace_invalid_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  // Maximal subparts: "E2 82" is one defect, "ED" and "A0" and "80" are three.
  EXPECT_EQ(replace_invalid_utf8("\xE2\x82\x41"), "\xEF\xBF\xBD" "A");
  EXPECT_EQ(replace_invalid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(replace_invalid_utf8("x\xF0\x9F\x98"), "x\xEF\xBF\xBD");
  EXPECT_EQ(replace_invalid_utf8(""), "");
}

}  // namespace
}  // namespace tessor
