#pragma once
// clear_analysis: drops the stored analysis when its id matches. Runs inline
// on the shell's main thread and never waits for the store.

#include <string_view>

#include "app/src/app_state.hpp"
#include "app/src/command_answer.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

// Drops the stored analysis when its id equals `analysis_id` byte for byte;
// answers null whether or not anything was dropped.
CommandAnswer clear_analysis(AppState& state, std::string_view analysis_id);

// Obtains the state, decodes "analysisId", answers at once.
shell::Disposition clear_analysis_entry(shell::Invocation& invocation);

}  // namespace tessor
