/*
 * Closes a JSON writer and turns its document into a command's answer, or into a rejection if
 * writing failed.
 */
#include "app/src/command_answer.hpp"

#include "app/src/errors/error_table.hpp"

namespace tessor {

CommandAnswer finish_answer(JsonWriter& writer) {
  JsonDocument document = writer.finish();
  if (!document.ok()) return CommandAnswer::failure(app_errors::INTERNAL);
  return CommandAnswer::success(std::move(document).text());
}

}  // namespace tessor
