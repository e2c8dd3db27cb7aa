#include "app/src/commands/import_source/source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>

#include "app/src/deployment_constants.hpp"
#include "app/src/errors/error_table.hpp"
#include "base/utf8.hpp"

namespace tessor {
namespace {

constexpr std::string_view FALLBACK_NAME = "source.py";

static_assert(SOURCE_READ_LIMIT == deployment::MAX_SOURCE_BYTES + 1);

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }

 private:
  int fd_;
};

// Fills `buffer` from `fd` until end of file or until the buffer is full.
// The count read, or -1 when a read fails.
ssize_t read_up_to(int fd, char* buffer, std::size_t capacity) noexcept {
  std::size_t total = 0;
  while (total < capacity) {
    const ssize_t got = ::read(fd, buffer + total, capacity - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

}  // namespace

std::string source_file_name(const std::filesystem::path& path) {
  // Components as the path's bytes give them: empty ones (repeated or
  // trailing separators) and "." stand for nothing; ".." names no file.
  std::string_view rest(path.native());
  std::string_view last;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    if (!component.empty() && component != ".") last = component;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (last.empty() || last == "..") return std::string(FALLBACK_NAME);
  return replace_invalid_utf8(last);
}

Result<ImportedSource, AppError> read_source_file(const std::filesystem::path& path, const SourceReadHooks& hooks) {
  struct stat metadata {};
  if (::stat(path.c_str(), &metadata) != 0) return fail(import_errors::IO);
  // Directories, FIFOs, sockets and devices are refused before they are
  // opened, so nothing here waits for a writer.
  if (!S_ISREG(metadata.st_mode)) return fail(import_errors::TYPE);

  // O_NONBLOCK: should the path be swapped for a FIFO after the check, the
  // open still returns at once and the second check refuses it.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return fail(import_errors::IO);
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return fail(import_errors::IO);
  if (!S_ISREG(opened.st_mode)) return fail(import_errors::TYPE);
  if (opened.st_size < 0 || static_cast<std::uint64_t>(opened.st_size) > deployment::MAX_SOURCE_BYTES) {
    return fail(import_errors::TOO_LARGE);
  }

  if (hooks.before_read) hooks.before_read();

  std::string text;
  try {
    text.resize(SOURCE_READ_LIMIT);
  } catch (const std::bad_alloc&) {
    return fail(app_errors::INTERNAL);
  }
  const ssize_t count = read_up_to(file.get(), text.data(), text.size());
  if (count < 0) return fail(import_errors::IO);
  if (static_cast<std::size_t>(count) > deployment::MAX_SOURCE_BYTES) return fail(import_errors::TOO_LARGE);
  text.resize(static_cast<std::size_t>(count));

  if (!is_valid_utf8(text)) return fail(import_errors::ENCODING);

  ImportedSource source;
  source.name = source_file_name(path);
  source.text = std::move(text);
  source.bytes = static_cast<std::uint64_t>(count);
  return source;
}

}  // namespace tessor
