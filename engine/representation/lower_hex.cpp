/*
 * Turns pairs of hex digits into bytes, either in a string sized from the text or in a fixed
 * digest array. Both decoders settle the length before reading a digit, so their loops can index
 * two characters per output byte, and both give up at the first bad digit.
 */
#include "representation/lower_hex.hpp"

#include <new>

namespace tessor {
namespace {

// 0..15, or -1 for anything but 0-9 and a-f.
int lower_hex_digit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Result<std::string, VocabularyFailure> decode_lower_hex(std::string_view text) noexcept {
  if (text.size() % 2 != 0) return fail(VocabularyFailure::invalid_hex());
  std::string bytes;
  try {
    // A bad_alloc leaving this noexcept function would terminate the program, so it is turned into
    // a failure here.
    bytes.resize(text.size() / 2);
  } catch (const std::bad_alloc&) {
    return fail(VocabularyFailure::allocation_failed(text.size() / 2, alignof(char)));
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = lower_hex_digit(text[2 * i]);
    const int low = lower_hex_digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return fail(VocabularyFailure::invalid_hex());
    // "4f" gives high 4 and low 15, and (4 << 4) | 15 is 79, the byte 0x4f.
    bytes[i] = static_cast<char>((high << 4) | low);
  }
  return bytes;
}

Result<Sha256Digest, VocabularyFailure> decode_vocabulary_digest(std::string_view text) noexcept {
  Sha256Digest digest{};
  if (text.size() != 2 * digest.size()) return fail(VocabularyFailure::invalid_digest_length());
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = lower_hex_digit(text[2 * i]);
    const int low = lower_hex_digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return fail(VocabularyFailure::invalid_hex());
    digest[i] = static_cast<std::uint8_t>((high << 4) | low);
  }
  return digest;
}

}  // namespace tessor
