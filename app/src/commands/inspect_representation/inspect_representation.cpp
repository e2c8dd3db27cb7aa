#include "app/src/commands/inspect_representation/inspect_representation.hpp"

#include "app/src/commands/inspect_representation/reconstruction.hpp"

namespace tessor {

Result<ReconstructionRecord, AppError> inspect_representation_task(std::string_view analysis_id, AppState& state) {
  auto locked = try_lock_store(state);
  if (!locked) return fail(std::move(locked).error());
  StoreLock& store = locked.value();

  auto found = find_stored_analysis(store, analysis_id);
  if (!found) return fail(std::move(found).error());
  StoredAnalysis& stored = *found.value();
  if (auto rebuilt = reconstruct_representation(state.engine, stored); !rebuilt) {
    return fail(std::move(rebuilt).error());
  }
  ReconstructionRecord copy = *stored.reconstruction;
  store.release();
  return copy;
}

}  // namespace tessor
