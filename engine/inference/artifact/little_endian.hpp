/*
 * Builds and splits integers by shifting single bytes, with thin wrappers that fix the width. The
 * floating-point wrappers go through the unsigned integer of equal size with std::bit_cast, so the
 * bit pattern is carried over and no numeric conversion takes place.
 */
#pragma once
// Little-endian loads and stores at byte offsets, independent of the host's
// byte order and alignment. Callers check the bounds.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tessor::little_endian {

// Starts at the last byte, which ends up most significant: the bytes 01 02 00 00 load as 0x0201,
// or 513.
template <class Unsigned>
constexpr Unsigned load(const std::uint8_t* bytes) noexcept {
  Unsigned value = 0;
  // Testing before the decrement gives the body 3, 2, 1, 0 for four bytes; a test for i >= 0 would
  // never end on an unsigned index.
  for (std::size_t i = sizeof(Unsigned); i-- > 0;) {
    value = static_cast<Unsigned>((value << 8) | bytes[i]);
  }
  return value;
}

template <class Unsigned>
constexpr void store(std::uint8_t* bytes, Unsigned value) noexcept {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    // The cast keeps the low 8 bits of each shift, so 513 is stored as 01 02 00 00.
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline std::uint32_t load_u32(const std::uint8_t* bytes) noexcept { return load<std::uint32_t>(bytes); }
inline std::uint64_t load_u64(const std::uint8_t* bytes) noexcept { return load<std::uint64_t>(bytes); }
inline float load_f32(const std::uint8_t* bytes) noexcept { return std::bit_cast<float>(load_u32(bytes)); }
inline double load_f64(const std::uint8_t* bytes) noexcept { return std::bit_cast<double>(load_u64(bytes)); }

inline void store_u32(std::uint8_t* bytes, std::uint32_t value) noexcept { store(bytes, value); }
inline void store_u64(std::uint8_t* bytes, std::uint64_t value) noexcept { store(bytes, value); }
inline void store_f32(std::uint8_t* bytes, float value) noexcept { store(bytes, std::bit_cast<std::uint32_t>(value)); }
inline void store_f64(std::uint8_t* bytes, double value) noexcept { store(bytes, std::bit_cast<std::uint64_t>(value)); }

}  // namespace tessor::little_endian
