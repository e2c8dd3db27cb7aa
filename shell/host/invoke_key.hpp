#pragma once
// The invoke key: a secret drawn once per host from the system's random
// source. The page-bootstrap script carries it and every invocation must
// present it. 16 random bytes, read as four big-endian 32-bit groups, each
// written as five base-85 digits, most significant first: 20 characters.
// The digits avoid quotes, backslash, back-tick, '$', '/', '<', '>' and '&',
// so the key can sit in any script or markup literal unescaped.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::size_t INVOKE_KEY_LENGTH = 20;
inline constexpr std::string_view INVOKE_KEY_DIGITS =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#%()*+,-.:;=?@[]^_{|}~";
static_assert(INVOKE_KEY_DIGITS.size() == 85);

std::string encode_invoke_key(const std::array<std::uint8_t, 16>& random_bytes);

// Nothing when the system's random source cannot be read.
std::optional<std::string> draw_invoke_key();

// Compares in time that does not depend on where the texts differ.
bool invoke_key_matches(std::string_view expected, std::string_view presented) noexcept;

}  // namespace shell
