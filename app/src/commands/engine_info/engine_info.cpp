/*
 * Answers with the deployment record serialized from the loaded engine, or with the set-up's
 * failure when no engine is loaded.
 */
#include "app/src/commands/engine_info/engine_info.hpp"

#include <memory>

#include "app/src/commands/command_task.hpp"
#include "app/src/deployment_info.hpp"

namespace tessor {

CommandAnswer engine_info(const AppState& state) {
  const LoadedEngine* engine = state.loaded_engine();
  if (engine == nullptr) return CommandAnswer::failure(setup_failure(state));
  JsonWriter writer;
  serialize_deployment_info(describe_deployment(*engine), writer);
  return finish_answer(writer);
}

shell::Disposition engine_info_entry(shell::Invocation& invocation) {
  const std::shared_ptr<AppState> state = require_state(invocation);
  // Without a state this function sends nothing itself, and the command still counts as handled.
  if (state) respond(invocation.responder(), engine_info(*state));
  return shell::Disposition::handled;
}

}  // namespace tessor
