// The command layer's own source check: size first, then emptiness over the
// Unicode White_Space set.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/src/commands/analyze_sources/source_check.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(SourceCheck, BlankMeansOnlyUnicodeWhiteSpace) {
  // Every member of the set, in UTF-8, and each alone.
  const char* const white[] = {"\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
                               "\xE2\x80\x80", "\xE2\x80\x85", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                               "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  std::string all;
  for (const char* w : white) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(is_blank(w));
    all += w;
  }
  EXPECT_TRUE(is_blank(all));
  EXPECT_TRUE(is_blank(""));

  // Neighbours of the set and near-miss encodings are content.
  const char* const content[] = {
      "\xE2\x80\x8B",            // U+200B zero width space
      "\xE2\x80\x8C",            // U+200C
      "\xE2\x80\xAE",            // U+202E
      "\xE2\x81\xA0",            // U+2060 word joiner
      "\xEF\xBB\xBF",            // U+FEFF byte-order mark
      "\xC2\xA1",                // U+00A1
      "\x08", "\x0E", "\x1F",    // controls outside 9..13
      "\xC2", "\xE2\x80", "\xA0" // truncated or stray bytes
  };
  for (const char* c : content) {
    SCOPED_TRACE(testing::PrintToString(std::string(c)));
    EXPECT_FALSE(is_blank(c));
    EXPECT_FALSE(is_blank(std::string(" \t") + c + "\xE3\x80\x80"));
  }
}

// The page reads the same table, so both sides call the same sources blank.
TEST(SourceCheck, BlankAgreesWithTheSharedTable) {
  std::ifstream in(std::filesystem::path(TESSOR_SOURCE_DIR) / "app/src/commands/analyze_sources/blank_sources.json");
  ASSERT_TRUE(in) << "shared table of blank sources not found";
  const auto table = nlohmann::json::parse(in);
  ASSERT_FALSE(table.at("cases").empty());
  for (const auto& entry : table.at("cases")) {
    const auto text = entry.at("text").get<std::string>();
    SCOPED_TRACE(entry.at("name").get<std::string>());
    EXPECT_EQ(is_blank(text), entry.at("blank").get<bool>());
  }
}

TEST(SourceCheck, SizeIsCheckedBeforeEmptinessAndPicksTheLetter) {
  struct Case {
    std::string text;
    char letter;
    std::optional<AppError> expected;
  };
  const Case cases[] = {
      {"", 'A', app_errors::SOURCE_A_EMPTY},
      {"", 'B', app_errors::SOURCE_B_EMPTY},
      {"\n\t \xC2\xA0\xE3\x80\x80", 'B', app_errors::SOURCE_B_EMPTY},
      {std::string(70000, ' '), 'A', app_errors::SOURCE_A_TOO_LARGE},
      {std::string(65537, 'x'), 'B', app_errors::SOURCE_B_TOO_LARGE},
      {std::string(65535, ' ') + "x", 'A', std::nullopt},  // exactly 65,536 bytes with content
      {repeat("\xE2\x80\x8B", 3), 'A', std::nullopt},
      {"  x = 1  ", 'B', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.letter << " " << c.text.size() << " bytes");
    auto checked = validate_source(c.text, c.letter);
    if (c.expected) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), *c.expected);
    } else {
      EXPECT_TRUE(checked.ok());
    }
  }
}

}  // namespace
}  // namespace tessor
