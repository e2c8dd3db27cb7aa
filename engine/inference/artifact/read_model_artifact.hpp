#pragma once
// Reader of a model artifact held whole in memory. Checks the header field by
// field in a fixed order, the file length, the trailer digest and every model
// value; only an artifact of the Siamese convolutional family that passes all
// of them becomes a CnnModel.

#include <cstdint>
#include <span>

#include "base/model_error.hpp"
#include "base/result.hpp"
#include "inference/artifact/artifact_format.hpp"
#include "inference/artifact/cnn_model.hpp"

namespace tessor {

// Only reads `file` and keeps no reference to it. Any bytes give a model or
// one error; nothing of a failed read survives.
Result<CnnModel, ModelError> read_model_artifact(std::span<const std::uint8_t> file, ArtifactLimits limits) noexcept;

}  // namespace tessor
