#pragma once
// AppError: the one error record every command answers with. All three texts
// are static; `upstream_code` is present only when the engine (an ENGINE_
// code) or the representation layer (a reason code) caused the failure.
// Every code and message lives in error_table.hpp.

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

// One JSON object: "code", "message", then "upstream_code" only when present.
void serialize_app_error(const AppError& error, JsonWriter& writer) noexcept;

// The compact JSON text of `error`, as a command answers it.
std::string app_error_json(const AppError& error);

}  // namespace tessor
