/*
 * Implements one command that reports the loaded engine without taking the store lock, and one
 * that clears the stored analysis under that lock.
 */
#include "app/src/inline_commands.hpp"

#include "app/src/deployment_info.hpp"

namespace tessor {

CommandAnswer engine_info(const AppState& state) {
  const LoadedEngine* engine = state.loaded_engine();
  if (engine == nullptr) return CommandAnswer::failure(setup_failure(state));
  JsonWriter writer;
  serialize_deployment_info(describe_deployment(*engine), writer);
  return finish_answer(writer);
}

CommandAnswer clear_analysis(AppState& state, std::string_view analysis_id) {
  auto locked = try_lock_store(state);
  // A lock that is not obtained becomes the answer at once.
  if (!locked) return CommandAnswer::failure(std::move(locked).error());
  StoreLock& store = locked.value();
  // Presence is tested before the id is read; an empty store or another id changes nothing.
  if (store->current && store->current->record.analysis_id == analysis_id) store->current.reset();
  store.release();
  return CommandAnswer::success("null");
}

}  // namespace tessor
