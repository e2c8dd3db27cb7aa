#pragma once
// export_report: saves the stored analysis, optionally with its
// representation, as a new JSON report file chosen in the save dialog.
// Answers true when saved and false when the dialog was cancelled.

#include <string_view>

#include "app/src/app_state.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"
#include "shell/host/dialog_service.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

// The save dialog of every export: one "JSON report" filter, proposed name
// "tessor-analysis.json".
shell::SaveDialogRequest report_save_dialog();

// Holds the store only for the stale check, the optional reconstruction and
// the copies; the document, the dialog and the file come after the lock is
// released, so other commands run while the dialog is open. `dialogs` null
// (no dialog plug-in) answers CABREL_INTERNAL once the copies are made.
Result<bool, AppError> export_report_task(std::string_view analysis_id, bool include_representation,
                                          AppState& state, shell::DialogService* dialogs);

// Decodes "analysisId" and "includeRepresentation", runs the body on the
// blocking pool and answers true, false or the error record.
shell::Disposition export_report_entry(shell::Invocation& invocation);

}  // namespace tessor
