/*
 * Serves the cached reconstruction record of one stored analysis, building it on the first
 * request. The entry function decodes the id and hands two callables to run_command_task: one does
 * the work under the store lock, the other turns its result into the answer.
 */
#include "app/src/commands/inspect_representation/inspect_representation.hpp"

#include <memory>
#include <string>
#include <utility>

#include "app/src/commands/command_task.hpp"
#include "app/src/commands/inspect_representation/reconstruction.hpp"

namespace tessor {

Result<ReconstructionRecord, AppError> inspect_representation_task(std::string_view analysis_id, AppState& state) {
  auto locked = try_lock_store(state);
  if (!locked) return fail(std::move(locked).error());
  StoreLock& store = locked.value();

  auto found = find_stored_analysis(store, analysis_id);
  if (!found) return fail(std::move(found).error());
  StoredAnalysis& stored = *found.value();
  // Success means the cache is filled, whether just now or by an earlier request, so the optional
  // can be dereferenced below.
  if (auto rebuilt = reconstruct_representation(state.engine, stored); !rebuilt) {
    return fail(std::move(rebuilt).error());
  }
  // `stored` refers into the locked store, so the copy has to be complete before the release.
  ReconstructionRecord copy = *stored.reconstruction;
  store.release();
  return copy;
}

shell::Disposition inspect_representation_entry(shell::Invocation& invocation) {
  std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  auto analysis_id = invocation.argument<std::string>("analysisId");
  if (!analysis_id) {
    invocation.reject(analysis_id.error());
    return shell::Disposition::handled;
  }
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

}  // namespace tessor
