#include "app/src/commands/dispatch_command.hpp"

#include <string_view>

#include "app/src/commands/command_table.hpp"

namespace tessor {

shell::Disposition dispatch_command(shell::Invocation& invocation) {
  const std::string_view name = invocation.command();
  for (const CommandEntry& entry : COMMAND_TABLE) {
    if (entry.name == name) return entry.run(invocation);
  }
  return shell::Disposition::not_handled;
}

}  // namespace tessor
