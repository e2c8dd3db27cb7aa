#pragma once
// engine_info: the deployment record of the loaded engine, or the set-up's
// error. Runs inline on the shell's main thread and never touches the store,
// so it answers while an analysis runs. The record is written by
// serialize_deployment_info (app/src/deployment_info.hpp), which analysis
// records embed too.

#include "app/src/app_state.hpp"
#include "app/src/command_answer.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

CommandAnswer engine_info(const AppState& state);

// Takes no arguments; answers at once.
shell::Disposition engine_info_entry(shell::Invocation& invocation);

}  // namespace tessor
