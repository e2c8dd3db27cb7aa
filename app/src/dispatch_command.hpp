#pragma once
// The command handler registered with the shell. It recognises the command
// names exactly (case-sensitive, whole name). engine_info and clear_analysis
// run inline in this call; the others hand their body to the blocking pool
// and answer when it finishes. An unknown name is left to the shell.

#include <array>
#include <string_view>

#include "app/src/deployment_constants.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

using CommandEntryPoint = shell::Disposition (*)(shell::Invocation&);

struct CommandEntry {
  std::string_view name;
  CommandEntryPoint run;
};

shell::Disposition engine_info_entry(shell::Invocation& invocation);
shell::Disposition clear_analysis_entry(shell::Invocation& invocation);
shell::Disposition analyze_sources_entry(shell::Invocation& invocation);
shell::Disposition inspect_representation_entry(shell::Invocation& invocation);
// Defined with their commands in app/src/import and app/src/export.
shell::Disposition import_source_entry(shell::Invocation& invocation);
shell::Disposition export_report_entry(shell::Invocation& invocation);

inline constexpr std::array<CommandEntry, 6> COMMAND_TABLE = {{
    {"engine_info", engine_info_entry},
    {"analyze_sources", analyze_sources_entry},
    {"inspect_representation", inspect_representation_entry},
    {"clear_analysis", clear_analysis_entry},
    {"import_source", import_source_entry},
    {"export_report", export_report_entry},
}};

shell::Disposition dispatch_command(shell::Invocation& invocation);

// The commands that run inline, on the shell's main thread; the shell hands
// the others to the handler on its pool, where their arguments were read.
inline constexpr std::array<std::string_view, 2> INLINE_COMMANDS = {"engine_info", "clear_analysis"};

// The longest argument text worth reading: two sources at their limit, each
// byte escaped as at most six ("\u0001"), and room for the keys. A longer
// text cannot hold two sources that pass their check.
inline constexpr std::size_t MAX_ARGUMENT_TEXT_BYTES = 2 * 6 * deployment::MAX_SOURCE_BYTES + 4096;

// Registers dispatch_command with the shell, with the inline commands and the
// argument bound above.
void use_command_table(shell::HostBuilder& builder);

}  // namespace tessor
