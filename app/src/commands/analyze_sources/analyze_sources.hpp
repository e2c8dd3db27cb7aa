#pragma once
// analyze_sources: compare two sources with the engine and keep the result as
// the one stored analysis. The body holds the store for the whole analysis;
// the entry decodes the arguments, runs the body on the blocking pool and
// writes the answer after the lock is released.

#include <memory>
#include <string>

#include "app/src/app_state.hpp"
#include "app/src/commands/analyze_sources/analysis_record.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

// Empties the store as soon as it holds the lock; fills it again only on
// success, under the next analysis id. Takes ownership of both texts: on
// success they move into the store, on failure they are released.
Result<AnalysisRecord, AppError> analyze_sources_task(std::string source_a, std::string source_b, AppState& state);

// Obtains the state, decodes "sourceA" then "sourceB", runs the body on the
// blocking pool and answers the record (serialize_analysis_record) or the
// error record.
shell::Disposition analyze_sources_entry(shell::Invocation& invocation);

}  // namespace tessor
