/*
 * Shows the open dialog, reads the chosen file and answers with its name and text as JSON.
 * import_source_entry hands import_source_task to run_command_task together with a second function
 * that turns the result into the answer. A cancelled dialog travels as a successful but empty
 * optional, which keeps it apart from an error.
 */
#include "app/src/commands/import_source/import_source.hpp"

#include <filesystem>
#include <utility>

#include "app/src/commands/command_task.hpp"
#include "app/src/commands/import_source/source_file.hpp"
#include "app/src/errors/error_table.hpp"
#include "app/src/json/json_writer.hpp"

namespace tessor {

shell::OpenDialogRequest source_open_dialog() {
  shell::OpenDialogRequest request;
  request.add_filter("Python source", {"py", "pyw"});
  return request;
}

Result<std::optional<ImportedSource>, AppError> import_source_task(shell::DialogService* dialogs) {
  if (dialogs == nullptr) return fail(app_errors::INTERNAL);
  const shell::DialogChoice choice = dialogs->show_open(source_open_dialog());
  if (!choice.chosen()) return std::optional<ImportedSource>();
  const std::optional<std::filesystem::path> path = choice.to_local_path();
  if (!path) return fail(import_errors::PATH);

  auto source = read_source_file(*path);
  if (!source) return fail(source.error());
  return std::optional<ImportedSource>(std::move(source).value());
}

shell::Disposition import_source_entry(shell::Invocation& invocation) {
  // The dialog pointer is fetched here and captured by value, so the body does not touch the
  // invocation.
  run_command_task(
      invocation, [dialogs = invocation.host().dialogs()] { return import_source_task(dialogs); },
      [](const Result<std::optional<ImportedSource>, AppError>& result) {
        if (!result) return CommandAnswer::failure(result.error());
        // The result is tested twice: first for an error, then for an empty optional.
        if (!result.value()) return CommandAnswer::success("null");
        JsonWriter writer;
        serialize_imported_source(*result.value(), writer);
        return finish_answer(writer);
      });
  return shell::Disposition::handled;
}

}  // namespace tessor
