#pragma once
// Writing the report to a file that did not exist before: created with
// exclusive semantics, so an existing file or link at the path is never
// followed or overwritten; then the document bytes, one line feed and a flush
// to stable storage. A file left partly written stays where it is.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include <sys/types.h>

#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"

namespace tessor {

// Test seam for the calls after the file was created; the defaults are the
// system's write(2) and fsync(2).
struct ReportFileCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t count) = nullptr;
  int (*fsync)(int fd) = nullptr;
};

// CABREL_EXPORT_EXISTS when the path exists (a link included, dangling or
// not), CABREL_EXPORT_IO "could not be created" for any other failure to
// create, CABREL_EXPORT_IO "may be incomplete" when a write or the flush fails.
Result<Unit, AppError> write_report_file(const std::filesystem::path& path, std::string_view document,
                                         const ReportFileCalls& calls = {});

}  // namespace tessor
