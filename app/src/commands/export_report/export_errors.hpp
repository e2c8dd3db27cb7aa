#pragma once
// The answers of `export_report` that concern the destination and the file.
// None carries an upstream code.

#include <optional>

#include "app/src/errors/app_error.hpp"

namespace tessor::export_errors {

inline constexpr AppError PATH{"CABREL_EXPORT_PATH", "Choose a local report destination.", std::nullopt};
inline constexpr AppError EXISTS{"CABREL_EXPORT_EXISTS", "Choose a new report filename.", std::nullopt};
inline constexpr AppError CREATE_FAILED{"CABREL_EXPORT_IO", "The report could not be created.", std::nullopt};
inline constexpr AppError INCOMPLETE{"CABREL_EXPORT_IO",
                                     "The report may be incomplete; choose a new filename to retry.", std::nullopt};

}  // namespace tessor::export_errors
