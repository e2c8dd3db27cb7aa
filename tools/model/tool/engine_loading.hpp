#pragma once
// Loads a model the way the application does, through load_model_artifact.

#include <optional>
#include <string>
#include <string_view>

#include "inference/loading/load_model_artifact.hpp"
#include "representation/sha256.hpp"

namespace tessor::model_tool {

// 64 hexadecimal digits (either case) to bytes; nothing for any other text.
std::optional<Sha256Digest> decode_digest_text(std::string_view text);

// Loads ARTIFACT and VOCABULARY. The expected digest is `expected` when given,
// else the artifact file's own SHA-256 (for models not yet deployed). On
// failure writes the engine's error code to standard error.
std::optional<LoadedEngine> load_engine(const std::string& artifact, const std::string& vocabulary,
                                        std::optional<Sha256Digest> expected);

}  // namespace tessor::model_tool
