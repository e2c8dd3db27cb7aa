/*
 * Turns an errno into the coarse kind callers branch on, keeping the number beside it.
 */
#include "base/platform_io_error.hpp"

#include <cerrno>

namespace tessor {

IoErrorKind classify_errno(int error_number) noexcept {
  switch (error_number) {
    case ENOENT: return IoErrorKind::NotFound;
    case EACCES:
    case EPERM: return IoErrorKind::PermissionDenied;
    case EINTR: return IoErrorKind::Interrupted;
    case EPIPE: return IoErrorKind::BrokenPipe;
    case EISDIR: return IoErrorKind::IsADirectory;
    case ENOMEM: return IoErrorKind::OutOfMemory;
    case EILSEQ: return IoErrorKind::InvalidData;
    // Unlisted numbers are not an error: from_errno(EIO) yields Other with EIO still readable.
    default: return IoErrorKind::Other;
  }
}

PlatformIoError PlatformIoError::from_errno(int error_number) noexcept {
  return PlatformIoError(classify_errno(error_number), error_number, {});
}

}  // namespace tessor
