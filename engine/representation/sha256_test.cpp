/*
 * Compares digests with fixed hex values, streamed hashing with the one-shot form, and checks that
 * a hasher gives nothing once moved from or finished.
 */
#include "representation/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

#include "representation/test_support.hpp"

namespace tessor {
namespace {

using testing::hex;

TEST(Sha256, KnownAnswers) {
  struct Case {
    std::string message;
    std::string_view digest;
  };
  // The third message has 56 bytes: with the padding byte and the 8-byte length that makes 65, so
  // it spills into a second 64-byte block.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    const std::optional<Sha256Digest> digest = sha256(c.message);
    // Stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(hex(*digest), c.digest) << c.message.size() << " bytes";
  }
}

TEST(Sha256, StreamedPiecesGiveTheOneShotDigest) {
  std::string message;
  // 37 is odd, so the low byte runs through all 256 values before repeating.
  for (int i = 0; i < 1000; ++i) message += static_cast<char>(i * 37 + 11);
  const std::optional<Sha256Digest> whole = sha256(message);
  ASSERT_TRUE(whole.has_value());
  // Piece sizes around the 64-byte block boundary, and empty pieces.
  for (std::size_t piece : {1U, 13U, 63U, 64U, 65U, 999U}) {
    Sha256Hasher hasher;
    for (std::size_t at = 0; at < message.size(); at += piece) {
      // substr shortens the last piece: 999 splits the 1000 bytes into 999 and 1.
      hasher.update(std::string_view(message).substr(at, piece));
      hasher.update(std::string_view());
    }
    // whole holds a value, so a refusal while streaming also fails this comparison.
    EXPECT_EQ(hasher.finish(), whole) << "pieces of " << piece;
  }
}

TEST(Sha256, SpentOrMovedFromHasherGivesNothing) {
  Sha256Hasher hasher;
  hasher.update(std::string_view("abc"));
  Sha256Hasher moved = std::move(hasher);
  EXPECT_FALSE(hasher.finish().has_value());  // NOLINT(bugprone-use-after-move)
  const std::optional<Sha256Digest> digest = moved.finish();
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(hex(*digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_FALSE(moved.finish().has_value());
}

}  // namespace
}  // namespace tessor
