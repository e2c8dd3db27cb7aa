/*
 * Builds an artifact in memory: the header is encoded, the parameter section copied behind it, and
 * the SHA-256 of both written into the last 32 bytes. write_model_artifact makes header and
 * section from a model and passes them to seal_model_artifact, which leaves the trailer to
 * reseal_model_artifact. Failures come back as an empty optional or false.
 */
#include "inference/artifact/write_model_artifact.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "inference/artifact/little_endian.hpp"
#include "representation/sha256.hpp"

namespace tessor {

// The dereference relies on artifact_kind finding an entry for CnnModel::EXPERIMENT.
ArtifactHeader cnn_artifact_header(const CnnModel& model) noexcept {
  ArtifactHeader header = valid_artifact_header(*artifact_kind(CnnModel::EXPERIMENT));
  header.threshold = model.threshold;
  header.vocabulary_digest = model.vocabulary_digest;
  return header;
}

void encode_cnn_parameters(const CnnModel& model, std::span<std::uint8_t, CNN_PARAMETER_BYTES> section) noexcept {
  // Value i starts at byte 4 * i, so the last, 3648, fills bytes 14592 to 14595.
  for (std::size_t i = 0; i < CnnModel::PARAMETER_COUNT; ++i) {
    little_endian::store_f32(section.data() + sizeof(float) * i, model.parameters[i]);
  }
}

std::optional<std::vector<std::uint8_t>> seal_model_artifact(const ArtifactHeader& header,
                                                             std::span<const std::uint8_t> parameter_section) noexcept {
  // No vector can hold more than this; saying so up front also lets the
  // optimiser bound the copy below instead of warning about a wrapped size.
  constexpr std::size_t MAX_SECTION_BYTES =
      static_cast<std::size_t>(PTRDIFF_MAX) - ARTIFACT_HEADER_BYTES - ARTIFACT_TRAILER_BYTES;
  if (parameter_section.size() > MAX_SECTION_BYTES) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> file;
  // The function is noexcept, so an exception leaving it would end the program.
  try {
    file.resize(ARTIFACT_HEADER_BYTES + parameter_section.size() + ARTIFACT_TRAILER_BYTES);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
  encode_artifact_header(header, std::span<std::uint8_t, ARTIFACT_HEADER_BYTES>(file.data(), ARTIFACT_HEADER_BYTES));
  std::copy(parameter_section.begin(), parameter_section.end(), file.begin() + ARTIFACT_HEADER_BYTES);
  // Must come last, since the digest covers the header and section bytes written above.
  if (!reseal_model_artifact(file)) {
    return std::nullopt;
  }
  return file;
}

std::optional<std::vector<std::uint8_t>> write_model_artifact(const CnnModel& model) noexcept {
  // Left uninitialised because encode_cnn_parameters writes all of it.
  std::array<std::uint8_t, CNN_PARAMETER_BYTES> section;
  encode_cnn_parameters(model, section);
  return seal_model_artifact(cnn_artifact_header(model), section);
}

bool reseal_model_artifact(std::span<std::uint8_t> file) noexcept {
  // Without this check the subtraction below would wrap around.
  if (file.size() < ARTIFACT_TRAILER_BYTES) {
    return false;
  }
  const std::size_t signed_bytes = file.size() - ARTIFACT_TRAILER_BYTES;
  const std::optional<Sha256Digest> digest = sha256(std::span<const std::uint8_t>(file.data(), signed_bytes));
  // Nothing has been written yet, so a failed hash leaves `file` unchanged.
  if (!digest) {
    return false;
  }
  std::copy(digest->begin(), digest->end(), file.begin() + static_cast<std::ptrdiff_t>(signed_bytes));
  return true;
}

}  // namespace tessor
