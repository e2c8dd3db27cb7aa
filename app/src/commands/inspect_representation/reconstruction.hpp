#pragma once
// Rebuilds the representation of the stored analysis from its two source
// texts and caches the record inside it. The first successful rebuild is
// timed and kept; every later request (inspection or export) gets that same
// record, diagnostic_ns included.

#include "app/src/app_state.hpp"
#include "app/src/commands/inspect_representation/reconstruction_record.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"
#include "representation/token_representation.hpp"

namespace tessor {

// One source's view: the retained ids then pad, the window mask by the
// engine's window rule, and the counts. CABREL_INTERNAL when a retained
// position holds the pad id.
Result<SequenceView, AppError> build_sequence_view(const TokenRepresentation& sequence) noexcept;

// Makes sure `stored.reconstruction` is filled. Call with the store locked.
// Fails with the set-up error when no engine loaded, CABREL_ENGINE_FAILURE
// when a stored text breaks the input contract, CABREL_DIAGNOSTIC_FAILURE
// when the representation step fails, CABREL_INTERNAL when a view is
// inconsistent or the time cannot be represented; the cache then stays empty.
Result<Unit, AppError> reconstruct_representation(const EngineSlot& engine, StoredAnalysis& stored);

}  // namespace tessor
