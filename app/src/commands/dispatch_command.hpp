#pragma once
// The command handler registered with the shell. It recognises the names of
// the command table exactly (case-sensitive, whole name) and hands the
// invocation to that command's entry; an unknown name is left to the shell.

#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

shell::Disposition dispatch_command(shell::Invocation& invocation);

}  // namespace tessor
