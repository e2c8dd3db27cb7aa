/*
 * Turns a 32-byte digest into text by looking up each half-byte in a digit table.
 */
#include "inference/loading/hex_digest.hpp"

#include <string_view>

namespace tessor {

std::string hex_encode_digest(std::span<const std::uint8_t, 32> digest) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text(2 * digest.size(), '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    // Byte 0xAB at index 0 gives digits[10], 'a', then digits[11], 'b'.
    text[2 * i] = digits[digest[i] >> 4];
    text[2 * i + 1] = digits[digest[i] & 0x0F];
  }
  return text;
}

}  // namespace tessor
