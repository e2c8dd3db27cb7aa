#pragma once
// Digests as the system shows them: 64 lower-case hexadecimal digits.

#include <cstdint>
#include <span>
#include <string>

namespace tessor {

// Each byte as two digits "0123456789abcdef", high nibble first.
std::string hex_encode_digest(std::span<const std::uint8_t, 32> digest);

}  // namespace tessor
