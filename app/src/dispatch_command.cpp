/*
 * Routes a shell invocation by its command name to an entry function that decodes the arguments
 * and arranges the answer. Engine info and clearing are answered directly within the entry;
 * analysis and inspection go through run_command_task with one callable for the work and one for
 * the answer. Entries first obtain the shared state and stop if there is none. Once an entry has
 * run, the invocation counts as handled, including when it was rejected.
 */
#include "app/src/dispatch_command.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/src/analysis_record.hpp"
#include "app/src/analyze_sources.hpp"
#include "app/src/command_task.hpp"
#include "app/src/inline_commands.hpp"
#include "app/src/inspect_representation.hpp"
#include "app/src/reconstruction_record.hpp"

namespace tessor {
namespace {

// Answers CABREL_INTERNAL when the set-up registered no state.
std::shared_ptr<AppState> require_state(shell::Invocation& invocation) {
  // A null return means the failure has already been answered, so the caller must return without
  // responding again.
  std::shared_ptr<AppState> state = managed_app_state(invocation);
  if (!state) respond(invocation.responder(), CommandAnswer::failure(app_errors::INTERNAL));
  return state;
}

// Shared by the commands that answer a record: an error skips the serializer, and a success is
// written and then closed by finish_answer.
template <class Record, class Serialize>
CommandAnswer record_answer(const Result<Record, AppError>& result, Serialize serialize) {
  if (!result) return CommandAnswer::failure(result.error());
  JsonWriter writer;
  serialize(result.value(), writer);
  return finish_answer(writer);
}

}  // namespace

shell::Disposition engine_info_entry(shell::Invocation& invocation) {
  const std::shared_ptr<AppState> state = require_state(invocation);
  if (state) respond(invocation.responder(), engine_info(*state));
  return shell::Disposition::handled;
}

shell::Disposition clear_analysis_entry(shell::Invocation& invocation) {
  const std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  auto analysis_id = invocation.argument<std::string>("analysisId");
  // A decoding failure goes back through reject with the shell's own error, not as one of the
  // application's error records.
  if (!analysis_id) {
    invocation.reject(analysis_id.error());
    return shell::Disposition::handled;
  }
  respond(invocation.responder(), clear_analysis(*state, analysis_id.value()));
  return shell::Disposition::handled;
}

shell::Disposition analyze_sources_entry(shell::Invocation& invocation) {
  std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  // Arguments are decoded in order, so when both are bad only the error for sourceA is reported.
  auto source_a = invocation.argument<std::string>("sourceA");
  if (!source_a) {
    invocation.reject(source_a.error());
    return shell::Disposition::handled;
  }
  auto source_b = invocation.argument<std::string>("sourceB");
  if (!source_b) {
    invocation.reject(source_b.error());
    return shell::Disposition::handled;
  }
  run_command_task(
      invocation,
      [state = std::move(state), a = std::move(source_a).value(), b = std::move(source_b).value()]() mutable {
        // The lambda is mutable so that its captured texts can be moved into the task instead of
        // copied. That empties them, so the callable is good for one run.
        return analyze_sources_task(std::move(a), std::move(b), *state);
      },
      [](const Result<AnalysisRecord, AppError>& result) {
        return record_answer(result, serialize_analysis_record);
      });
  return shell::Disposition::handled;
}

shell::Disposition inspect_representation_entry(shell::Invocation& invocation) {
  std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  auto analysis_id = invocation.argument<std::string>("analysisId");
  if (!analysis_id) {
    invocation.reject(analysis_id.error());
    return shell::Disposition::handled;
  }
  // The callable owns the id string and a share of the state, so both outlive this function's
  // return while the task runs.
  run_command_task(
      invocation,
      [state = std::move(state), id = std::move(analysis_id).value()] {
        return inspect_representation_task(id, *state);
      },
      [](const Result<ReconstructionRecord, AppError>& result) {
        return record_answer(result, serialize_reconstruction_record);
      });
  return shell::Disposition::handled;
}

shell::Disposition dispatch_command(shell::Invocation& invocation) {
  const std::string_view name = invocation.command();
  // Names are compared exactly and the first match wins. An unknown name gets no answer here;
  // not_handled leaves it to the shell.
  for (const CommandEntry& entry : COMMAND_TABLE) {
    if (entry.name == name) return entry.run(invocation);
  }
  return shell::Disposition::not_handled;
}

void use_command_table(shell::HostBuilder& builder) {
  // The names of the inline commands are copied into owned strings for the builder, and the
  // argument size limit is set in the same chain.
  builder.command_handler(dispatch_command)
      .main_thread_commands(std::vector<std::string>(INLINE_COMMANDS.begin(), INLINE_COMMANDS.end()))
      .max_argument_bytes(MAX_ARGUMENT_TEXT_BYTES);
}

}  // namespace tessor
