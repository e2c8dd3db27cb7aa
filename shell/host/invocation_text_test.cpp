/*
 * Checks that a written invocation reads back with the same name, key and argument text, and that
 * malformed or overlong heads yield nothing.
 */
#include "shell/host/invocation_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

TEST(InvocationText, TheHeadIsReadExactly) {
  const std::string text = encode_invocation("analyze_sources", "k\"ey", R"({"sourceA":"a\nb"})");
  // The quote in the key is escaped by the JSON writer, while the argument text keeps its
  // backslash and n as two characters, so the one raw line feed is the separator.
  EXPECT_EQ(text, "[\"analyze_sources\",\"k\\\"ey\"]\n{\"sourceA\":\"a\\nb\"}");
  const auto head = read_invocation_head(text);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->command, "analyze_sources");
  EXPECT_EQ(head->invoke_key, "k\"ey");
  EXPECT_EQ(text.substr(head->arguments_offset), R"({"sourceA":"a\nb"})");

  const auto bare = read_invocation_head(R"(["engine_info","k"])");
  ASSERT_TRUE(bare);
  // Without a line feed the offset is the text's size: 1 + 13 + 1 + 3 + 1 = 19.
  EXPECT_EQ(bare->arguments_offset, 19u);
  // Escapes are decoded; a name that differs by one unit stays different.
  const auto escaped = read_invocation_head("[\"engine_info\\ufffd\",\"k\"]\n{}");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->command, "engine_info\xEF\xBF\xBD");
}

TEST(InvocationText, AnythingElseIsNoHead) {
  // 2 + 4096 + 6 = 4104 bytes come before the line feed, over the limit although the JSON is well
  // formed.
  const std::string too_long = "[\"" + std::string(MAX_INVOCATION_HEAD_BYTES, 'x') + "\",\"k\"]\n{}";
  for (const std::string& text : {std::string(), std::string("\n{}"), std::string("{\"command\":\"x\"}\n{}"),
                                  std::string("[\"x\"]\n{}"), std::string("[\"x\",\"k\",1]\n{}"),
                                  std::string("[\"x\",2]\n{}"), std::string("[\"engine_info\\ud800\",\"k\"]\n{}"),
                                  std::string("[\"x\xff\",\"k\"]\n{}"), std::string("[\"x\",\"k\"] junk\n{}"), too_long}) {
    EXPECT_FALSE(read_invocation_head(text)) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace shell
