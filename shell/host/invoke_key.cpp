/*
 * Draws 16 random bytes from the system, turns them into a 20-character text key, and compares a
 * presented key with the expected one.
 */
#include "shell/host/invoke_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

namespace shell {

std::string encode_invoke_key(const std::array<std::uint8_t, 16>& random_bytes) {
  std::string key(INVOKE_KEY_LENGTH, '0');
  for (std::size_t group = 0; group < 4; ++group) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | random_bytes[group * 4 + i];
    // The remainder gives the lowest digit first, so the group is filled from its end. Five digits
    // suffice because 85^5 = 4437053125 exceeds 2^32.
    for (std::size_t digit = 5; digit-- > 0;) {
      key[group * 5 + digit] = INVOKE_KEY_DIGITS[value % 85];
      value /= 85;
    }
  }
  return key;
}

std::optional<std::string> draw_invoke_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // getrandom may deliver fewer bytes than asked, so the loop continues after those already
    // filled.
    filled += static_cast<std::size_t>(got);
  }
  return encode_invoke_key(bytes);
}

bool invoke_key_matches(std::string_view expected, std::string_view presented) noexcept {
  // An empty expected key matches nothing, not even another empty text.
  if (expected.empty() || expected.size() != presented.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(expected[i] ^ presented[i]);
  }
  return difference == 0;
}

}  // namespace shell
