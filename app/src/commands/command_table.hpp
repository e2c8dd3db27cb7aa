#pragma once
// The six commands: each name and the entry in its folder that decodes the
// arguments, checks in order and runs the body. A command is changed in its
// folder alone; a new one is a folder and a row here.
//
//   engine_info             engine_info/             inline
//   analyze_sources         analyze_sources/         blocking pool
//   inspect_representation  inspect_representation/  blocking pool
//   clear_analysis          clear_analysis/          inline
//   import_source           import_source/           blocking pool
//   export_report           export_report/           blocking pool

#include <array>
#include <string_view>

#include "app/src/commands/analyze_sources/analyze_sources.hpp"
#include "app/src/commands/clear_analysis/clear_analysis.hpp"
#include "app/src/commands/engine_info/engine_info.hpp"
#include "app/src/commands/export_report/export_report.hpp"
#include "app/src/commands/import_source/import_source.hpp"
#include "app/src/commands/inspect_representation/inspect_representation.hpp"
#include "shell/host/host.hpp"
#include "shell/host/invocation.hpp"

namespace tessor {

using CommandEntryPoint = shell::Disposition (*)(shell::Invocation&);

// Where the shell calls the entry: inline on the main thread (quick bodies
// that only touch the store), or on the pool that read the arguments.
enum class CommandThread { main, pool };

struct CommandEntry {
  std::string_view name;
  CommandEntryPoint run;
  CommandThread thread;
};

inline constexpr std::array<CommandEntry, 6> COMMAND_TABLE = {{
    {"engine_info", engine_info_entry, CommandThread::main},
    {"analyze_sources", analyze_sources_entry, CommandThread::pool},
    {"inspect_representation", inspect_representation_entry, CommandThread::pool},
    {"clear_analysis", clear_analysis_entry, CommandThread::main},
    {"import_source", import_source_entry, CommandThread::pool},
    {"export_report", export_report_entry, CommandThread::pool},
}};

}  // namespace tessor
