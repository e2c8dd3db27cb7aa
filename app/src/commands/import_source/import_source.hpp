#pragma once
// import_source: the text of a Python file that the user picks in the open
// dialog. Uses no lock and no shared state, so it runs even while another
// command holds the analysis store.

#include <optional>

#include "app/src/commands/import_source/imported_source.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"
#include "shell/host/dialog_service.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

// The open dialog of every import: one "Python source" filter, "py" and "pyw".
shell::OpenDialogRequest source_open_dialog();

// Nothing when the dialog was cancelled; CABREL_IMPORT_PATH when the choice
// is not a local path; otherwise what read_source_file answers. `dialogs`
// null (no dialog plug-in) answers CABREL_INTERNAL.
Result<std::optional<ImportedSource>, AppError> import_source_task(shell::DialogService* dialogs);

// Runs the body on the blocking pool; answers the record, null or the error record.
shell::Disposition import_source_entry(shell::Invocation& invocation);

}  // namespace tessor
