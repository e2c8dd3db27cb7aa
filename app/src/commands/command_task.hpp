#pragma once
// Glue between the commands and the shell host, shared by every command's
// entry: the managed AppState, the answer handed to the shell, a record
// written as the answer, and the async run of a command's body on the
// blocking pool.

#include <memory>
#include <utility>

#include "app/src/app_state.hpp"
#include "app/src/command_answer.hpp"
#include "app/src/errors/error_table.hpp"
#include "app/src/json/json_writer.hpp"
#include "base/result.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

// The AppState that the set-up registered; null when it never did.
inline std::shared_ptr<AppState> managed_app_state(shell::Invocation& invocation) noexcept {
  return invocation.host().state().get<AppState>();
}

inline shell::Answer to_shell_answer(CommandAnswer answer) {
  return answer.ok ? shell::Answer::success(std::move(answer.json)) : shell::Answer::error(std::move(answer.json));
}

inline void respond(shell::Responder& responder, CommandAnswer answer) noexcept {
  try {
    responder.respond(to_shell_answer(std::move(answer)));
  } catch (...) {
    // Out of memory: the responder answers with the shell's own error when dropped.
  }
}

// The managed AppState, or null after answering CABREL_INTERNAL when the
// set-up registered none.
inline std::shared_ptr<AppState> require_state(shell::Invocation& invocation) {
  std::shared_ptr<AppState> state = managed_app_state(invocation);
  if (!state) respond(invocation.responder(), CommandAnswer::failure(app_errors::INTERNAL));
  return state;
}

// A body's record written by `serialize`, or its error record.
template <class Record, class Serialize>
CommandAnswer record_answer(const Result<Record, AppError>& result, Serialize serialize) {
  if (!result) return CommandAnswer::failure(result.error());
  JsonWriter writer;
  serialize(result.value(), writer);
  return finish_answer(writer);
}

// Runs `body()` on the blocking pool, then answers with `write(result)`.
// A body that throws (its store lock, if held, poisoning the store on the way
// out), a pool that shut down before the body ran, and a writer that throws
// all answer CABREL_INTERNAL.
template <class Body, class Write>
void run_command_task(shell::Invocation& invocation, Body body, Write write) {
  invocation.host().tasks().run_blocking(
      std::move(body), [responder = invocation.take_responder(), write = std::move(write)](auto outcome) mutable {
        CommandAnswer answer;
        try {
          answer = outcome.completed() ? write(std::move(outcome).value())
                                       : CommandAnswer::failure(app_errors::INTERNAL);
        } catch (...) {
          answer = CommandAnswer::failure(app_errors::INTERNAL);
        }
        respond(responder, std::move(answer));
      });
}

}  // namespace tessor
