/*
 * Pins down the key's byte and digit order, the freshness and character set of drawn keys, and the
 * whole-length comparison. The encoding is checked by decoding groups back to numbers instead of
 * comparing with a stored key.
 */
#include "shell/host/invoke_key.hpp"

#include <gtest/gtest.h>

#include <set>

namespace shell {
namespace {

TEST(InvokeKey, FourBigEndianGroupsOfFiveDigits) {
  // Groups are decoded back from the digits, so a little-endian read or a
  // reversed digit order shows.
  std::array<std::uint8_t, 16> bytes{};
  bytes[3] = 1;                                  // group 0 = 1
  bytes[4] = 1;                                  // group 1 = 0x01000000
  bytes[8] = bytes[9] = bytes[10] = bytes[11] = 0xFF;  // group 2 = 2^32 - 1
  const std::string key = encode_invoke_key(bytes);
  ASSERT_EQ(key.size(), INVOKE_KEY_LENGTH);
  // The inverse of the encoding: each step multiplies by 85 and adds the digit's position. The sum
  // is 64 bits wide so that a wrong digit order cannot wrap round at 2^32.
  auto group = [&](std::size_t g) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 5; ++i) value = value * 85 + INVOKE_KEY_DIGITS.find(key[g * 5 + i]);
    return value;
  };
  EXPECT_EQ(key.substr(0, 5), "00001");
  EXPECT_EQ(group(1), 0x01000000u);
  EXPECT_EQ(group(2), 0xFFFFFFFFu);
  EXPECT_EQ(key.substr(15, 5), "00000");
}

TEST(InvokeKey, DrawnKeysAreFreshAndUseOnlyTheDigits) {
  std::set<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    const std::optional<std::string> key = draw_invoke_key();
    ASSERT_TRUE(key.has_value());
    ASSERT_EQ(key->size(), INVOKE_KEY_LENGTH);
    EXPECT_EQ(key->find_first_not_of(INVOKE_KEY_DIGITS), std::string::npos) << *key;
    keys.insert(*key);
  }
  // With 128 random bits per key a repeat among fifty is practically impossible, so a smaller set
  // means the bytes were not drawn afresh.
  EXPECT_EQ(keys.size(), 50u);
  for (char c : std::string_view("\"'\\`$/<>&")) EXPECT_EQ(INVOKE_KEY_DIGITS.find(c), std::string::npos) << c;
}

TEST(InvokeKey, MatchesOnlyTheWholeKey) {
  EXPECT_TRUE(invoke_key_matches("abc", "abc"));
  EXPECT_FALSE(invoke_key_matches("abc", "abd"));
  EXPECT_FALSE(invoke_key_matches("abc", "ab"));
  EXPECT_FALSE(invoke_key_matches("abc", "abcd"));
  EXPECT_FALSE(invoke_key_matches("", ""));
}

}  // namespace
}  // namespace shell
