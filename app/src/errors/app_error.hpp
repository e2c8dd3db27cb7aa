#pragma once
// AppError: the one error record every command answers with. All three texts
// are static; `upstream_code` is present only when the engine (an ENGINE_
// code) or the representation layer (a reason code) caused the failure.

#include <optional>
#include <string>
#include <string_view>

#include "app/src/json/json_writer.hpp"

namespace tessor {

struct AppError {
  std::string_view code;
  std::string_view message;
  std::optional<std::string_view> upstream_code;

  friend bool operator==(const AppError&, const AppError&) = default;
};

// Codes and messages the application detects itself (no upstream code).
namespace app_errors {
inline constexpr AppError INTERNAL{"CABREL_INTERNAL", "An internal operation failed.", std::nullopt};
inline constexpr AppError BUSY{"CABREL_BUSY", "An analysis operation is already running.", std::nullopt};
inline constexpr AppError STALE_ANALYSIS{"CABREL_STALE_ANALYSIS", "Run a new analysis first.", std::nullopt};
inline constexpr AppError RESOURCE_PATH{"CABREL_RESOURCE_PATH", "Model resources are unavailable.", std::nullopt};
inline constexpr AppError RESOURCE_MISSING{"CABREL_RESOURCE_MISSING", "A model resource is missing.", std::nullopt};
inline constexpr AppError RESOURCE_SIZE{"CABREL_RESOURCE_SIZE", "A model resource has an unexpected size.",
                                        std::nullopt};
inline constexpr AppError DEPLOYMENT_CONFIG{"CABREL_DEPLOYMENT_CONFIG",
                                            "The model deployment configuration is invalid.", std::nullopt};
inline constexpr AppError SOURCE_A_TOO_LARGE{"CABREL_SOURCE_TOO_LARGE", "Source A exceeds 64 KiB of UTF-8 data.",
                                             std::nullopt};
inline constexpr AppError SOURCE_B_TOO_LARGE{"CABREL_SOURCE_TOO_LARGE", "Source B exceeds 64 KiB of UTF-8 data.",
                                             std::nullopt};
inline constexpr AppError SOURCE_A_EMPTY{"CABREL_EMPTY_SOURCE", "Enter source A before running analysis.",
                                         std::nullopt};
inline constexpr AppError SOURCE_B_EMPTY{"CABREL_EMPTY_SOURCE", "Enter source B before running analysis.",
                                         std::nullopt};
}  // namespace app_errors

// One JSON object: "code", "message", then "upstream_code" only when present.
void serialize_app_error(const AppError& error, JsonWriter& writer) noexcept;

// The compact JSON text of `error`, as a command answers it.
std::string app_error_json(const AppError& error);

}  // namespace tessor
