#include "app/src/commands/export_report/report_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

// Writes every byte, resuming after short writes and interruptions.
bool write_all(const ReportFileCalls& calls, int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;  // no progress: the device takes nothing more
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool flush(const ReportFileCalls& calls, int fd) noexcept {
  while (calls.fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

Result<Unit, AppError> write_report_file(const std::filesystem::path& path, std::string_view document,
                                         const ReportFileCalls& overrides) {
  ReportFileCalls calls;
  calls.write = overrides.write != nullptr ? overrides.write : &::write;
  calls.fsync = overrides.fsync != nullptr ? overrides.fsync : &::fsync;

  // O_EXCL with O_CREAT fails on any existing entry, a symbolic link too,
  // without following it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return fail(errno == EEXIST ? export_errors::EXISTS : export_errors::CREATE_FAILED);

  const bool complete = write_all(calls, fd, document) && write_all(calls, fd, "\n") && flush(calls, fd);
  // The data is on stable storage once fsync succeeded; a failing close can
  // no longer lose it.
  ::close(fd);
  if (!complete) return fail(export_errors::INCOMPLETE);
  return Unit{};
}

}  // namespace tessor
