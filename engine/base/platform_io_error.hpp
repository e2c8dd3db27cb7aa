#pragma once
// An operating-system I/O failure as the engine carries it: the classified
// kind that the read loops act on, the errno it came from, and for failures
// the engine detects itself a fixed message. Move-only, like the errors that
// own it.

#include <cstdint>
#include <string_view>

namespace tessor {

enum class IoErrorKind : std::uint8_t {
  NotFound,
  PermissionDenied,
  Interrupted,
  BrokenPipe,
  InvalidData,
  IsADirectory,
  OutOfMemory,
  Other,
};

class PlatformIoError {
 public:
  static PlatformIoError from_errno(int error_number) noexcept;
  // A failure found by our own code rather than reported by the system.
  static PlatformIoError synthetic(IoErrorKind kind, std::string_view message) noexcept {
    return PlatformIoError(kind, 0, message);
  }

  // Written out rather than defaulted: a trivially copyable type moved through
  // std::optional and std::variant draws false maybe-uninitialized warnings.
  PlatformIoError(PlatformIoError&& other) noexcept
      : kind_(other.kind_), errno_(other.errno_), message_(other.message_) {}
  PlatformIoError& operator=(PlatformIoError&& other) noexcept {
    kind_ = other.kind_;
    errno_ = other.errno_;
    message_ = other.message_;
    return *this;
  }
  PlatformIoError(const PlatformIoError&) = delete;
  PlatformIoError& operator=(const PlatformIoError&) = delete;

  IoErrorKind kind() const noexcept { return kind_; }
  // 0 when the failure did not come from the system.
  int error_number() const noexcept { return errno_; }
  // Empty for system failures; the fixed text for synthetic ones.
  std::string_view message() const noexcept { return message_; }

 private:
  PlatformIoError(IoErrorKind kind, int error_number, std::string_view message) noexcept
      : kind_(kind), errno_(error_number), message_(message) {}

  IoErrorKind kind_;
  int errno_;
  std::string_view message_;  // always a string literal
};

IoErrorKind classify_errno(int error_number) noexcept;

}  // namespace tessor
