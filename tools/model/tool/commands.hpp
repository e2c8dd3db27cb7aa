#pragma once
// Sub-commands of tessor_model_tool. Each returns the process exit status and
// writes a one-line reason to standard error when it fails.

#include <span>
#include <string_view>

namespace tessor::model_tool {

using Arguments = std::span<const std::string_view>;

int count_keys(Arguments args);        // key counts over all sources
int token_stats(Arguments args);       // token count and key-sequence hash per source
int dump_keys(Arguments args);         // the key sequence of each source
int encode_sources(Arguments args);    // token ids and window mask of each source
int write_artifact(Arguments args);    // E10 artifact from raw parameters
int score_pairs(Arguments args);       // engine score of each source pair
int check_resources(Arguments args);   // load both files through the engine

}  // namespace tessor::model_tool
