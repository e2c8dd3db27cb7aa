#pragma once
// Reads a whole source into memory without ever holding more than a limit:
// chunks of at most 8,192 bytes, each asking for one byte more than the limit
// still allows, so an oversized source shows itself without a size query.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "base/engine_error.hpp"
#include "base/platform_io_error.hpp"
#include "base/result.hpp"
#include "inference/loading/byte_source.hpp"

namespace tessor {

inline constexpr std::size_t READ_CHUNK_BYTES = 8192;
inline constexpr std::string_view INVALID_BYTE_COUNT_MESSAGE = "reader returned an invalid byte count";

// The source holds more than `limit`; `count` is what the loop had reached
// counting the read that crossed it.
struct ReadLimitExceeded {
  std::uint64_t limit;
  std::uint64_t count;
  friend bool operator==(const ReadLimitExceeded&, const ReadLimitExceeded&) = default;
};

using BoundedReadFailure = std::variant<PlatformIoError, ReadLimitExceeded, AllocationRequest>;

// Interrupted reads are repeated, a broken pipe ends the source like a read of
// 0 bytes, and a count above what was asked is invalid data. The buffer grows
// to exactly what it must hold; a refused growth is an AllocationRequest of
// that size with alignment 1. On failure nothing is kept.
Result<std::vector<std::uint8_t>, BoundedReadFailure> bounded_read(ByteSource& source, std::uint64_t limit) noexcept;

}  // namespace tessor
