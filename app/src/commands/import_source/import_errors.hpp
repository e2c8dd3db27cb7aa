#pragma once
// The answers of `import_source` besides its record; none carries an
// upstream code and none shows the operating system's own text.

#include <optional>

#include "app/src/errors/app_error.hpp"

namespace tessor::import_errors {

inline constexpr AppError PATH{"CABREL_IMPORT_PATH", "Select a local source file.", std::nullopt};
inline constexpr AppError IO{"CABREL_IMPORT_IO", "The source file could not be read.", std::nullopt};
inline constexpr AppError TYPE{"CABREL_IMPORT_TYPE", "Select a regular source file.", std::nullopt};
inline constexpr AppError TOO_LARGE{"CABREL_SOURCE_TOO_LARGE", "Source files are limited to 64 KiB.", std::nullopt};
inline constexpr AppError ENCODING{"CABREL_SOURCE_ENCODING", "Select a UTF-8 encoded source file.", std::nullopt};

}  // namespace tessor::import_errors
