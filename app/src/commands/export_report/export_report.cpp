/*
 * Exports a stored analysis in two phases. The first holds the store lock while it finds the
 * analysis, rebuilds the representation if asked and copies the records. The second works on those
 * copies alone: it builds the JSON text, asks for a destination and writes the file. The text
 * comes before the dialog, so a document failure does not cost the user a choice. The entry
 * function decodes the arguments and hands this work to run_command_task.
 */
#include "app/src/commands/export_report/export_report.hpp"

#include <optional>
#include <string>
#include <utility>

#include "app/src/commands/analyze_sources/analysis_record.hpp"
#include "app/src/commands/command_task.hpp"
#include "app/src/commands/export_report/report_document.hpp"
#include "app/src/commands/export_report/report_file.hpp"
#include "app/src/commands/inspect_representation/reconstruction.hpp"
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

// What the report is written from: copies made under the lock, so that a
// later analysis or clear cannot change them.
struct ReportContents {
  AnalysisRecord analysis;
  std::optional<ReconstructionRecord> diagnostics;
};

Result<ReportContents, AppError> copy_report_contents(std::string_view analysis_id, bool include_representation,
                                                      AppState& state) {
  auto locked = try_lock_store(state);
  if (!locked) return fail(std::move(locked).error());
  StoreLock& store = locked.value();

  auto found = find_stored_analysis(store, analysis_id);
  if (!found) return fail(std::move(found).error());
  StoredAnalysis& stored = *found.value();
  ReportContents contents;
  if (include_representation) {
    // Success leaves the result in `stored.reconstruction`, which is why the copy below reads it
    // from there; a later export of the same analysis can reuse it.
    if (auto rebuilt = reconstruct_representation(state.engine, stored); !rebuilt) {
      return fail(std::move(rebuilt).error());
    }
    contents.diagnostics = *stored.reconstruction;
  }
  // A cached reconstruction is left out unless it was asked for.
  contents.analysis = stored.record;
  // Must follow both copies: `stored` refers into the store and may change or vanish once another
  // command gets the lock.
  store.release();
  return contents;
}

}  // namespace

shell::SaveDialogRequest report_save_dialog() {
  shell::SaveDialogRequest request;
  request.add_filter("JSON report", {"json"}).set_file_name("tessor-analysis.json");
  return request;
}

Result<bool, AppError> export_report_task(std::string_view analysis_id, bool include_representation,
                                          AppState& state, shell::DialogService* dialogs) {
  auto copied = copy_report_contents(analysis_id, include_representation, state);
  if (!copied) return fail(std::move(copied).error());
  const ReportContents& contents = copied.value();

  auto document = write_report_document(contents.analysis, contents.diagnostics ? &*contents.diagnostics : nullptr);
  if (!document) return fail(app_errors::INTERNAL);

  if (dialogs == nullptr) return fail(app_errors::INTERNAL);
  const shell::DialogChoice choice = dialogs->show_save(report_save_dialog());
  if (!choice.chosen()) return false;
  // A choice can name a place that is not a local file, such as an sftp location; it has no path
  // to write to.
  const std::optional<std::filesystem::path> path = choice.to_local_path();
  if (!path) return fail(export_errors::PATH);

  if (auto written = write_report_file(*path, document.value()); !written) {
    return fail(std::move(written).error());
  }
  return true;
}

shell::Disposition export_report_entry(shell::Invocation& invocation) {
  std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  auto analysis_id = invocation.argument<std::string>("analysisId");
  if (!analysis_id) {
    invocation.reject(analysis_id.error());
    return shell::Disposition::handled;
  }
  auto include_representation = invocation.argument<bool>("includeRepresentation");
  if (!include_representation) {
    invocation.reject(include_representation.error());
    return shell::Disposition::handled;
  }
  // The task can outlive this call, so it owns the id and shares ownership of the state; `dialogs`
  // is only borrowed from the host.
  run_command_task(
      invocation,
      [state = std::move(state), id = std::move(analysis_id).value(), include = include_representation.value(),
       dialogs = invocation.host().dialogs()] { return export_report_task(id, include, *state, dialogs); },
      [](const Result<bool, AppError>& result) {
        // This tests for failure, not for the bool inside: a cancelled export is a success that
        // holds false.
        if (!result) return CommandAnswer::failure(result.error());
        return CommandAnswer::success(result.value() ? "true" : "false");
      });
  return shell::Disposition::handled;
}

}  // namespace tessor
