/*
 * Drains a ByteSource into a vector through a fixed stack buffer, refusing to store more than the
 * limit. Each pass sizes its request from the room left, sorts out the read's outcome, checks the
 * count against the request and then the limit, and only then grows the vector and appends.
 */
#include "inference/loading/bounded_read.hpp"

#include <array>
#include <new>
#include <stdexcept>


namespace tessor {

Result<std::vector<std::uint8_t>, BoundedReadFailure> bounded_read(ByteSource& source, std::uint64_t limit) noexcept {
  std::vector<std::uint8_t> buffer;
  std::array<std::uint8_t, READ_CHUNK_BYTES> scratch;
  std::uint64_t received = 0;

  for (;;) {
    // received never passes limit, so this neither wraps nor underflows.
    const std::uint64_t room = limit - received;
    // With limit 10 and 10 bytes received, room is 0 and one byte is asked for: a count of 0
    // proves the end, a count of 1 proves excess.
    const std::size_t asked = room >= READ_CHUNK_BYTES - 1 ? READ_CHUNK_BYTES : static_cast<std::size_t>(room + 1);

    auto outcome = source.read(std::span<std::uint8_t>(scratch.data(), asked));
    if (!outcome.ok()) {
      PlatformIoError&& error = std::move(outcome).error();
      const IoErrorKind kind = error.kind();
      if (kind == IoErrorKind::Interrupted) {
        continue;
      }
      // Bytes gathered before the broken pipe are kept and returned as a success.
      if (kind == IoErrorKind::BrokenPipe) {
        break;
      }
      return fail(BoundedReadFailure(std::move(error)));
    }

    const std::size_t count = outcome.value();
    if (count == 0) {
      break;
    }
    // Must precede the append, which would otherwise read past the end of scratch.
    if (count > asked) {
      return fail(BoundedReadFailure(PlatformIoError::synthetic(IoErrorKind::InvalidData, INVALID_BYTE_COUNT_MESSAGE)));
    }
    const std::uint64_t total = received + count;
    if (total > limit) {
      return fail(BoundedReadFailure(ReadLimitExceeded{limit, total}));
    }
    try {
      // Reserving inside the try means the insert below never reallocates, so no allocation
      // failure can escape this noexcept function.
      if (buffer.capacity() < total) {
        buffer.reserve(static_cast<std::size_t>(total));
      }
    } catch (const std::bad_alloc&) {
      return fail(BoundedReadFailure(AllocationRequest{total, 1}));
    } catch (const std::length_error&) {
      return fail(BoundedReadFailure(AllocationRequest{total, 1}));
    }
    buffer.insert(buffer.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count));
    received = total;
  }
  return buffer;
}

}  // namespace tessor
