#pragma once
// Reading one chosen source file: it must be a regular file (the path's
// links followed) both before and after it is opened, at most 64 KiB long
// by its metadata and by what a bounded read actually finds, and strictly
// valid UTF-8. The file is closed before any answer.

#include <filesystem>
#include <functional>
#include <string>

#include "app/src/commands/import_source/imported_source.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"

namespace tessor {

// The read stops here, so a file that grows after its length was checked is
// still seen to be too large.
inline constexpr std::size_t SOURCE_READ_LIMIT = 65537;

// Test seam: runs after the length check, just before the read.
struct SourceReadHooks {
  std::function<void()> before_read;
};

// The last component of `path`, invalid UTF-8 replaced by U+FFFD;
// "source.py" when the path has no last component (empty, "/", "..").
std::string source_file_name(const std::filesystem::path& path);

// CABREL_IMPORT_IO when the metadata, the open or the read fails,
// CABREL_IMPORT_TYPE when the path is not a regular file,
// CABREL_SOURCE_TOO_LARGE beyond 65536 bytes, CABREL_SOURCE_ENCODING when the
// bytes are not UTF-8.
Result<ImportedSource, AppError> read_source_file(const std::filesystem::path& path,
                                                  const SourceReadHooks& hooks = {});

}  // namespace tessor
