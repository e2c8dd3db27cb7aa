#pragma once
// The command handler registered with the shell. It recognises the names of
// the command table exactly (case-sensitive, whole name) and hands the
// invocation to that command's entry; an unknown name is left to the shell.

#include <cstddef>

#include "app/src/deployment_constants.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

shell::Disposition dispatch_command(shell::Invocation& invocation);

// The longest argument text worth reading: two sources at their limit, each
// byte escaped as at most six ("\u0001"), and room for the keys. A longer
// text cannot hold two sources that pass their check.
inline constexpr std::size_t MAX_ARGUMENT_TEXT_BYTES = 2 * 6 * deployment::MAX_SOURCE_BYTES + 4096;

// Registers dispatch_command with the shell: the table's inline commands run
// on the main thread, the others on the pool where their arguments were read,
// and argument texts above the bound are refused unread.
void use_command_table(shell::HostBuilder& builder);

}  // namespace tessor
