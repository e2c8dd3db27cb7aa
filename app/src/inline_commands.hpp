#pragma once
// The two commands that run inline in the handler's call, on the shell's
// main thread. Neither waits for anything.

#include <string_view>

#include "app/src/app_state.hpp"
#include "app/src/command_answer.hpp"

namespace tessor {

// The deployment record of the loaded engine, or the set-up's error.
// Never touches the store, so it answers while an analysis runs.
CommandAnswer engine_info(const AppState& state);

// Drops the stored analysis when its id equals `analysis_id` byte for byte;
// answers null whether or not anything was dropped.
CommandAnswer clear_analysis(AppState& state, std::string_view analysis_id);

}  // namespace tessor
