/*
 * Checks the hex text of four digests, chosen to show digit order, leading zeros and the full
 * digit range.
 */
#include "inference/loading/hex_digest.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tessor {
namespace {

TEST(HexEncodeDigest, TwoLowerCaseDigitsPerByteHighNibbleFirst) {
  std::array<std::uint8_t, 32> zeros{};
  std::array<std::uint8_t, 32> leading{0xAB, 0x01};
  std::array<std::uint8_t, 32> ones;
  ones.fill(0xFF);
  std::array<std::uint8_t, 32> counting;
  for (std::size_t i = 0; i < counting.size(); ++i) {
    // Gives 00, 11, up to ff for i = 15; the added i >> 4 then shifts the second half by one. For
    // i = 16, 0x110 + 1 is cut to 0x11.
    counting[i] = static_cast<std::uint8_t>(i * 0x11 + (i >> 4));
  }
  struct Case {
    const std::array<std::uint8_t, 32>& digest;
    std::string expected;
  };
  const Case cases[] = {
      {zeros, std::string(64, '0')},
      {leading, "ab01" + std::string(60, '0')},
      {ones, std::string(64, 'f')},
      {counting, "00112233445566778899aabbccddeeff" "112233445566778899aabbccddeeff10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex_encode_digest(c.digest), c.expected);
  }
}

}  // namespace
}  // namespace tessor
