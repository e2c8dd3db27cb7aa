/*
 * Handles the clear request within a single call, from decoding the id to the answer. A lock that
 * cannot be had becomes the error answer. The id counter is left alone, so the id of a dropped
 * analysis is not handed out again.
 */
#include "app/src/commands/clear_analysis/clear_analysis.hpp"

#include <memory>
#include <string>
#include <utility>

#include "app/src/commands/command_task.hpp"

namespace tessor {

CommandAnswer clear_analysis(AppState& state, std::string_view analysis_id) {
  auto locked = try_lock_store(state);
  if (!locked) return CommandAnswer::failure(std::move(locked).error());
  StoreLock& store = locked.value();
  // Presence is tested first, because an empty store has no record to compare.
  if (store->current && store->current->record.analysis_id == analysis_id) store->current.reset();
  store.release();
  return CommandAnswer::success("null");
}

shell::Disposition clear_analysis_entry(shell::Invocation& invocation) {
  const std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  auto analysis_id = invocation.argument<std::string>("analysisId");
  if (!analysis_id) {
    invocation.reject(analysis_id.error());
    return shell::Disposition::handled;
  }
  respond(invocation.responder(), clear_analysis(*state, analysis_id.value()));
  return shell::Disposition::handled;
}

}  // namespace tessor
