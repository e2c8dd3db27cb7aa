/*
 * Turns an AppError into a JSON object, with a literal fallback record in case the writer reports
 * a failure.
 */
#include "app/src/errors/app_error.hpp"

#include <utility>

namespace tessor {

// The internal-error record as literal text, for when writing itself failed.
static constexpr std::string_view INTERNAL_ERROR_JSON =
    R"({"code":"CABREL_INTERNAL","message":"An internal operation failed."})";

void serialize_app_error(const AppError& error, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("code").string(error.code);
  writer.key("message").string(error.message);
  // The key is written together with its value or not at all, so an absent code leaves no null
  // member.
  if (error.upstream_code) writer.key("upstream_code").string(*error.upstream_code);
  writer.end_object();
}

std::string app_error_json(const AppError& error) {
  JsonWriter writer;
  serialize_app_error(error, writer);
  JsonDocument document = writer.finish();
  if (!document.ok()) return std::string(INTERNAL_ERROR_JSON);
  // Moving selects the rvalue text(), which hands over the string without copying it.
  return std::move(document).text();
}

}  // namespace tessor
