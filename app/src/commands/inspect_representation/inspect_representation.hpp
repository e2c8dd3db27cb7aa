#pragma once
// inspect_representation: the reconstruction record of the stored analysis,
// rebuilt once and then served from its cache.

#include <string_view>

#include "app/src/app_state.hpp"
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

// Holds the store from the stale check to the copy of the cached record; the
// copy is written as JSON after the lock is released.
Result<ReconstructionRecord, AppError> inspect_representation_task(std::string_view analysis_id, AppState& state);

// Obtains the state, decodes "analysisId", runs the body on the blocking pool
// and answers the record (serialize_reconstruction_record) or the error record.
shell::Disposition inspect_representation_entry(shell::Invocation& invocation);

}  // namespace tessor
