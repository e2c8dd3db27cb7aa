#pragma once
// Writer of model artifacts, the reader's inverse: header, parameter section,
// then the SHA-256 of both as the trailer. It encodes what it is given without
// judging it, so tools can produce the shipped model and tests can produce
// every kind of faulty file the reader must refuse.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "inference/artifact/artifact_format.hpp"
#include "inference/artifact/artifact_header.hpp"
#include "inference/artifact/cnn_model.hpp"

namespace tessor {

// The header of an experiment-10 artifact for `model`: the fixed fields, the
// model's threshold and vocabulary digest.
ArtifactHeader cnn_artifact_header(const CnnModel& model) noexcept;

// The model's values as little-endian binary32, in block order.
void encode_cnn_parameters(const CnnModel& model, std::span<std::uint8_t, CNN_PARAMETER_BYTES> section) noexcept;

// header bytes + `parameter_section` + trailer. The header is written as
// given, even when its parameter_bytes disagrees with the section's length.
// Empty when memory or the hash library refuses.
std::optional<std::vector<std::uint8_t>> seal_model_artifact(const ArtifactHeader& header,
                                                             std::span<const std::uint8_t> parameter_section) noexcept;

// The complete experiment-10 artifact of `model` (CNN_ARTIFACT_BYTES long).
std::optional<std::vector<std::uint8_t>> write_model_artifact(const CnnModel& model) noexcept;

// Recomputes the trailer of an edited artifact in place: its last 32 bytes
// become the SHA-256 of everything before them. False when `file` is shorter
// than a trailer or the hash library refuses.
bool reseal_model_artifact(std::span<std::uint8_t> file) noexcept;

}  // namespace tessor
