/*
 * Looks up the stored analysis by id under the store lock, has its representation rebuilt, and
 * returns a copy of the record.
 */
#include "app/src/inspect_representation.hpp"

#include "app/src/reconstruction.hpp"
#include "representation/result_access.hpp"

namespace tessor {

Result<ReconstructionRecord, AppError> inspect_representation_task(std::string_view analysis_id, AppState& state) {
  auto locked = try_lock_store(state);
  if (!locked) return fail(detail::checked_error(locked));
  StoreLock& store = detail::checked_value(locked);

  if (!store->current || store->current->record.analysis_id != analysis_id) {
    return fail(app_errors::STALE_ANALYSIS);
  }
  StoredAnalysis& stored = *store->current;
  if (auto rebuilt = reconstruct_representation(state.engine, stored); !rebuilt) {
    return fail(detail::checked_error(rebuilt));
  }
  // Copied while the lock is held, since another command could clear or replace the stored
  // analysis after release.
  ReconstructionRecord copy = *stored.reconstruction;
  store.release();
  return copy;
}

}  // namespace tessor
