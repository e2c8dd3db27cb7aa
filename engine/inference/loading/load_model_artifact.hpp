#pragma once
// Turns the two model resources into the engine every analysis uses: manifest
// checks, the artifact read under its limit and proven by its whole-file
// digest, the model read from it, then the vocabulary read, parsed and proven
// to be the one the model was trained with.

#include <optional>

#include "base/engine_error.hpp"
#include "base/result.hpp"
#include "inference/artifact/cnn_model.hpp"
#include "inference/loading/deployment_manifest.hpp"
#include "representation/vocabulary_table.hpp"

namespace tessor {

// Immutable once loaded; any number of threads may read it at once.
struct LoadedEngine {
  DeploymentManifest manifest;
  // Always present after a successful load; readers still handle its absence.
  std::optional<VocabularyTable> vocabulary;
  CnnModel model;
};

// Consumes the manifest: it moves into the engine, or is released with
// everything else the attempt built. Blocking file I/O; never throws.
Result<LoadedEngine, EngineError> load_model_artifact(DeploymentManifest manifest) noexcept;

}  // namespace tessor
