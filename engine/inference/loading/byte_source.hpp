#pragma once
// Where a bounded read takes its bytes from: an opened file, or in tests any
// source that misbehaves on purpose.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/platform_io_error.hpp"
#include "base/result.hpp"

namespace tessor {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to into.size() bytes into `into`: the count it reports (0 at the end),
  // or the platform's error. The caller does not trust the count.
  virtual Result<std::size_t, PlatformIoError> read(std::span<std::uint8_t> into) noexcept = 0;
};

// A file opened read-only. Others may read, write or delete it meanwhile.
// The descriptor is closed when the source goes.
class FileByteSource final : public ByteSource {
 public:
  static Result<FileByteSource, PlatformIoError> open(const std::filesystem::path& path) noexcept;

  FileByteSource(FileByteSource&& other) noexcept;
  FileByteSource& operator=(FileByteSource&& other) noexcept;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override;

  Result<std::size_t, PlatformIoError> read(std::span<std::uint8_t> into) noexcept override;

 private:
  explicit FileByteSource(int descriptor) noexcept : descriptor_(descriptor) {}
  void close() noexcept;

  int descriptor_ = -1;
};

}  // namespace tessor
