/*
 * Routes an invocation by scanning COMMAND_TABLE for its name and running the matching entry. The
 * same table gives the host builder its list of main-thread commands, so a command's routing and
 * its thread come from one place.
 */
#include "app/src/commands/dispatch_command.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/src/commands/command_table.hpp"

namespace tessor {

shell::Disposition dispatch_command(shell::Invocation& invocation) {
  const std::string_view name = invocation.command();
  for (const CommandEntry& entry : COMMAND_TABLE) {
    // The first match wins; a duplicate name further down the table would not run.
    if (entry.name == name) return entry.run(invocation);
  }
  return shell::Disposition::not_handled;
}

void use_command_table(shell::HostBuilder& builder) {
  std::vector<std::string> main_thread;
  for (const CommandEntry& entry : COMMAND_TABLE) {
    if (entry.thread == CommandThread::main) main_thread.emplace_back(entry.name);
  }
  builder.command_handler(dispatch_command)
      .main_thread_commands(std::move(main_thread))
      .max_argument_bytes(MAX_ARGUMENT_TEXT_BYTES);
}

}  // namespace tessor
