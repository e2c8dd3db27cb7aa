#pragma once
// Every application code and its message, in one place. The first group is
// what the application detects itself (never an upstream code); the second
// is what the engine caused, completed with an upstream code by
// error_mapping.cpp (from upstream_codes.hpp).

#include <optional>
#include <string_view>

#include "app/src/errors/app_error.hpp"

namespace tessor {

namespace app_errors {
// Any command.
inline constexpr AppError INTERNAL{"CABREL_INTERNAL", "An internal operation failed.", std::nullopt};
inline constexpr AppError BUSY{"CABREL_BUSY", "An analysis operation is already running.", std::nullopt};
inline constexpr AppError STALE_ANALYSIS{"CABREL_STALE_ANALYSIS", "Run a new analysis first.", std::nullopt};
// The set-up's resource checks.
inline constexpr AppError RESOURCE_PATH{"CABREL_RESOURCE_PATH", "Model resources are unavailable.", std::nullopt};
inline constexpr AppError RESOURCE_MISSING{"CABREL_RESOURCE_MISSING", "A model resource is missing.", std::nullopt};
inline constexpr AppError RESOURCE_SIZE{"CABREL_RESOURCE_SIZE", "A model resource has an unexpected size.",
                                        std::nullopt};
inline constexpr AppError DEPLOYMENT_CONFIG{"CABREL_DEPLOYMENT_CONFIG",
                                            "The model deployment configuration is invalid.", std::nullopt};
// analyze_sources's source checks.
inline constexpr AppError SOURCE_A_TOO_LARGE{"CABREL_SOURCE_TOO_LARGE", "Source A exceeds 64 KiB of UTF-8 data.",
                                             std::nullopt};
inline constexpr AppError SOURCE_B_TOO_LARGE{"CABREL_SOURCE_TOO_LARGE", "Source B exceeds 64 KiB of UTF-8 data.",
                                             std::nullopt};
inline constexpr AppError SOURCE_A_EMPTY{"CABREL_EMPTY_SOURCE", "Enter source A before running analysis.",
                                         std::nullopt};
inline constexpr AppError SOURCE_B_EMPTY{"CABREL_EMPTY_SOURCE", "Enter source B before running analysis.",
                                         std::nullopt};
}  // namespace app_errors

// import_source: none shows the operating system's own text.
namespace import_errors {
inline constexpr AppError PATH{"CABREL_IMPORT_PATH", "Select a local source file.", std::nullopt};
inline constexpr AppError IO{"CABREL_IMPORT_IO", "The source file could not be read.", std::nullopt};
inline constexpr AppError TYPE{"CABREL_IMPORT_TYPE", "Select a regular source file.", std::nullopt};
inline constexpr AppError TOO_LARGE{"CABREL_SOURCE_TOO_LARGE", "Source files are limited to 64 KiB.", std::nullopt};
inline constexpr AppError ENCODING{"CABREL_SOURCE_ENCODING", "Select a UTF-8 encoded source file.", std::nullopt};
}  // namespace import_errors

// export_report: the destination and the file.
namespace export_errors {
inline constexpr AppError PATH{"CABREL_EXPORT_PATH", "Choose a local report destination.", std::nullopt};
inline constexpr AppError EXISTS{"CABREL_EXPORT_EXISTS", "Choose a new report filename.", std::nullopt};
inline constexpr AppError CREATE_FAILED{"CABREL_EXPORT_IO", "The report could not be created.", std::nullopt};
inline constexpr AppError INCOMPLETE{"CABREL_EXPORT_IO",
                                     "The report may be incomplete; choose a new filename to retry.", std::nullopt};
}  // namespace export_errors

// Engine-caused failures: a code and its messages; the upstream code comes
// from the kind or reason at the mapping.
namespace engine_failures {
inline constexpr std::string_view SETUP_CODE = "CABREL_MODEL_INITIALIZATION";
inline constexpr std::string_view SETUP_MESSAGE = "The bundled model could not be verified or initialized.";

inline constexpr std::string_view ANALYSIS_CODE = "CABREL_ENGINE_FAILURE";
inline constexpr std::string_view SOURCE_CONTRACT_MESSAGE = "A source exceeds the supported input contract.";
inline constexpr std::string_view REPRESENT_MESSAGE = "The native engine could not represent these sources.";
inline constexpr std::string_view EXECUTION_MESSAGE = "Native model execution failed.";

inline constexpr std::string_view RECONSTRUCTION_CODE = "CABREL_DIAGNOSTIC_FAILURE";
inline constexpr std::string_view RECONSTRUCTION_MESSAGE = "The native representation could not be reconstructed.";
}  // namespace engine_failures

}  // namespace tessor
