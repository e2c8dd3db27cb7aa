#pragma once
// The schema fingerprint every artifact header carries: the SHA-256 of a fixed
// message naming the inference and representation specification ids this
// engine implements. An artifact written for another pair is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "representation/sha256.hpp"

namespace tessor {

inline constexpr std::string_view SCHEMA_FORMAT_ID = "TESSOR-SCHEMA-01";
inline constexpr std::string_view INFERENCE_SPEC_ID = "tessor-inference-2026-11-30";
inline constexpr std::string_view REPRESENTATION_SPEC_ID = "tessor-representation-2026-11-29";

inline constexpr std::size_t SCHEMA_MESSAGE_BYTES =
    SCHEMA_FORMAT_ID.size() + 1 + 8 + INFERENCE_SPEC_ID.size() + 8 + REPRESENTATION_SPEC_ID.size();

// "TESSOR-SCHEMA-01", a zero byte, then each id as a u64 little-endian length
// followed by its bytes.
constexpr std::array<std::uint8_t, SCHEMA_MESSAGE_BYTES> schema_fingerprint_message() noexcept {
  std::array<std::uint8_t, SCHEMA_MESSAGE_BYTES> message{};
  std::size_t at = 0;
  auto put_text = [&](std::string_view text) {
    for (char c : text) {
      message[at++] = static_cast<std::uint8_t>(c);
    }
  };
  auto put_u64 = [&](std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      message[at++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  };
  put_text(SCHEMA_FORMAT_ID);
  message[at++] = 0;
  put_u64(INFERENCE_SPEC_ID.size());
  put_text(INFERENCE_SPEC_ID);
  put_u64(REPRESENTATION_SPEC_ID.size());
  put_text(REPRESENTATION_SPEC_ID);
  return message;
}

// Built at compile time, so no run-time code walks the texts above.
inline constexpr std::array<std::uint8_t, SCHEMA_MESSAGE_BYTES> SCHEMA_FINGERPRINT_MESSAGE = schema_fingerprint_message();

// SHA-256 of schema_fingerprint_message(). Kept as a constant so reading a
// header never depends on the hash library; a test proves the two agree.
inline constexpr Sha256Digest SCHEMA_FINGERPRINT = {
    0x98, 0xd2, 0xef, 0x5f, 0xbd, 0xb1, 0x8b, 0xce, 0x67, 0x76, 0x3b, 0x7f, 0xed, 0x15, 0x9b, 0x06,
    0x23, 0xd7, 0xe2, 0xa4, 0x05, 0x85, 0x57, 0x03, 0x6e, 0xe7, 0x62, 0xa5, 0x36, 0x50, 0x06, 0x60};

constexpr const Sha256Digest& schema_fingerprint() noexcept { return SCHEMA_FINGERPRINT; }

}  // namespace tessor
