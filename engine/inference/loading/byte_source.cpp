/*
 * Wraps a POSIX file descriptor as a move-only byte source. open() obtains the descriptor, read()
 * makes single system reads on it, and moves leave -1 behind so that one object at most closes it.
 */
#include "inference/loading/byte_source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tessor {

Result<FileByteSource, PlatformIoError> FileByteSource::open(const std::filesystem::path& path) noexcept {
  int descriptor;
  // A signal can interrupt the open before it yields a descriptor; only that case is tried again.
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    return fail(PlatformIoError::from_errno(errno));
  }
  return FileByteSource(descriptor);
}

FileByteSource::FileByteSource(FileByteSource&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileByteSource& FileByteSource::operator=(FileByteSource&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first; overwriting it would leak it.
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FileByteSource::~FileByteSource() { close(); }

void FileByteSource::close() noexcept {
  if (descriptor_ >= 0) {
    // Nothing was written, so a failing close loses nothing; retrying after
    // EINTR could close a descriptor reused by another thread.
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

Result<std::size_t, PlatformIoError> FileByteSource::read(std::span<std::uint8_t> into) noexcept {
  // One system call only, so the count may be short of into.size() before the end.
  const ssize_t count = ::read(descriptor_, into.data(), into.size());
  if (count < 0) {
    return fail(PlatformIoError::from_errno(errno));
  }
  return static_cast<std::size_t>(count);
}

}  // namespace tessor
