// tessor_model_tool: the engine's side of the model training pipeline.
// The Python scripts under tools/model call it for everything that must be
// done exactly as the engine does it: lexing, token sequences, the artifact
// and scoring.

#include <cstdio>
#include <string_view>
#include <vector>

#include "commands.hpp"

namespace {

struct Command {
  std::string_view name;
  int (*run)(tessor::model_tool::Arguments);
  std::string_view usage;
};

constexpr Command COMMANDS[] = {
    {"count-keys", tessor::model_tool::count_keys, "count-keys < sources"},
    {"token-stats", tessor::model_tool::token_stats, "token-stats < sources"},
    {"keys", tessor::model_tool::dump_keys, "keys < sources"},
    {"encode", tessor::model_tool::encode_sources, "encode VOCABULARY < sources > sequences"},
    {"write-artifact", tessor::model_tool::write_artifact, "write-artifact VOCABULARY THRESHOLD PARAMETERS OUT"},
    {"score", tessor::model_tool::score_pairs, "score ARTIFACT VOCABULARY < pairs"},
    {"check", tessor::model_tool::check_resources, "check ARTIFACT VOCABULARY [EXPECTED_SHA256]"},
};

int usage() {
  std::fputs("usage: tessor_model_tool COMMAND ARGS (sources: u32le length + bytes each)\n", stderr);
  for (const Command& command : COMMANDS) {
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  const std::string_view name = argv[1];
  for (const Command& command : COMMANDS) {
    if (command.name == name) return command.run(args);
  }
  return usage();
}
