/*
 * Turns the bytes of an artifact into a CnnModel or the first error met. Control passes from the
 * header fields to the length, the digest, the model family and finally the decoded values. Later
 * steps lean on earlier ones: the length sum needs the bound set by check_header, and the digest
 * step needs the exact file length. Moving a check also changes which error a file with several
 * faults reports.
 */
#include "inference/artifact/read_model_artifact.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "inference/artifact/artifact_header.hpp"
#include "inference/artifact/little_endian.hpp"
#include "inference/artifact/schema_fingerprint.hpp"
#include "representation/sha256.hpp"

namespace tessor {
namespace {

namespace code = header_field_code;

bool is_zero(const Sha256Digest& digest) noexcept {
  return std::all_of(digest.begin(), digest.end(), [](std::uint8_t b) { return b == 0; });
}

// Steps that only look at the header, in the order the format fixes.
std::optional<ModelError> check_header(const ArtifactHeader& h, ArtifactLimits limits) noexcept {
  if (h.magic != ARTIFACT_MAGIC) {
    return ModelError::bad_magic();
  }
  if (h.format_version != ARTIFACT_FORMAT_VERSION) {
    return ModelError::unsupported_format_version(h.format_version);
  }
  if (h.header_revision != ARTIFACT_HEADER_REVISION) {
    return ModelError::invalid_header_field(code::header);
  }
  if (h.schema_revision != ARTIFACT_SCHEMA_REVISION) {
    return ModelError::invalid_header_field(code::schema);
  }
  // The row has to be found before the comparisons below can use it. Experiment 0 or 11 and above
  // has no row and stops here, so kind is not null from then on.
  const ArtifactKind* kind = artifact_kind(h.experiment);
  if (kind == nullptr) {
    return ModelError::invalid_header_field(code::experiment);
  }

  if (h.model_family != kind->model_family) {
    return ModelError::invalid_header_field(code::model_family);
  }
  if (h.representation != kind->representation) {
    return ModelError::invalid_header_field(code::representation);
  }
  // Tells an unknown code from a known one that does not fit the experiment: for experiment 10,
  // code 3 gives unsupported_element_type, while code 2 gives invalid_header_field.
  if (h.element_type != ELEMENT_TYPE_F32 && h.element_type != ELEMENT_TYPE_F64) {
    return ModelError::unsupported_element_type(h.element_type);
  }
  if (h.element_type != kind->element_type) {
    return ModelError::invalid_header_field(code::element_type);
  }
  if (h.feature_count != kind->feature_count) {
    return ModelError::invalid_header_field(code::feature_count);
  }

  // The limit comes before the exact count, so under a limit of 1000 a correct 3649 for experiment
  // 10 is reported as limit_exceeded.
  if (h.parameter_count > limits.parameters) {
    return ModelError::limit_exceeded(LIMIT_QUANTITY_PARAMETERS, limits.parameters, h.parameter_count);
  }
  if (kind->parameter_count ? h.parameter_count != *kind->parameter_count
                            : h.parameter_count < TREE_ENSEMBLE_MIN_PARAMETERS) {
    return ModelError::invalid_header_field(code::parameter_count);
  }

  if (h.header_bytes != ARTIFACT_HEADER_BYTES) {
    return ModelError::invalid_header_field(code::header_bytes);
  }
  // Written so that a NaN fails too.
  if (!(std::isfinite(h.threshold) && h.threshold >= 0.0 && h.threshold <= 1.0)) {
    return ModelError::invalid_threshold();
  }
  // Experiment 10 may carry any digest here, and it is handed on in the model; the others must
  // leave it zero.
  if (h.experiment != CnnModel::EXPERIMENT && !is_zero(h.vocabulary_digest)) {
    return ModelError::invalid_header_field(code::vocabulary_digest);
  }
  if (h.schema_fingerprint != schema_fingerprint()) {
    return ModelError::invalid_header_field(code::schema);
  }
  if (h.reserved != 0) {
    return ModelError::invalid_header_field(code::header);
  }

  if (kind->parameter_bytes ? h.parameter_bytes != *kind->parameter_bytes
                            : h.parameter_bytes < TREE_ENSEMBLE_MIN_PARAMETER_BYTES) {
    return ModelError::invalid_header_field(code::parameter_bytes);
  }
  // Only the tree ensembles can reach this with a huge size, as the other kinds have just matched
  // an exact one. The bound is UINT64_MAX - 160, which leaves room for header and trailer.
  if (h.parameter_bytes > ARTIFACT_MAX_PARAMETER_BYTES) {
    return ModelError::length_overflow();
  }
  return std::nullopt;
}

// Value checks of the convolutional blocks, in their fixed order.
std::optional<ModelError> check_values(const CnnModel& model) noexcept {
  // The index counts from the start of the block, not of the whole array: 5 in conv_bias is
  // parameters[3589].
  auto first_non_finite = [](std::span<const float> block) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < block.size(); ++i) {
      if (!std::isfinite(block[i])) {
        return i;
      }
    }
    return std::nullopt;
  };

  if (auto at = first_non_finite(model.embedding())) {
    return ModelError::non_finite_parameter(12, *at);
  }
  // Runs after the finite check because a NaN also compares unequal to zero and would otherwise be
  // reported as nonzero padding.
  for (std::size_t column = 0; column < CnnModel::EMBEDDING_WIDTH; ++column) {
    if (model.embedding()[CnnModel::embedding_index(0, column)] != 0.0f) {  // -0.0 compares equal
      return ModelError::nonzero_padding_embedding(column);
    }
  }
  if (auto at = first_non_finite(model.conv_weight())) {
    return ModelError::non_finite_parameter(13, *at);
  }
  if (auto at = first_non_finite(model.conv_bias())) {
    return ModelError::non_finite_parameter(14, *at);
  }
  if (auto at = first_non_finite(model.head_weight())) {
    return ModelError::non_finite_parameter(15, *at);
  }
  if (!std::isfinite(model.head_bias())) {
    return ModelError::non_finite_parameter(16, 0, std::bit_cast<std::uint32_t>(model.head_bias()));
  }
  return std::nullopt;
}

}  // namespace

Result<CnnModel, ModelError> read_model_artifact(std::span<const std::uint8_t> file, ArtifactLimits limits) noexcept {
  // Must come before first<ARTIFACT_HEADER_BYTES>(), which is undefined on a shorter span. An
  // empty file gives truncated(0, 128, 0).
  if (file.size() < ARTIFACT_HEADER_BYTES) {
    return fail(ModelError::truncated(0, ARTIFACT_HEADER_BYTES, file.size()));
  }
  const ArtifactHeader header = decode_artifact_header(file.first<ARTIFACT_HEADER_BYTES>());
  if (auto error = check_header(header, limits)) {
    return fail(std::move(*error));
  }

  // check_header bounded parameter_bytes, so this cannot wrap.
  const std::uint64_t required = header.parameter_bytes + ARTIFACT_FRAME_BYTES;
  // Judges the declared length, so an oversized declaration is refused as such even when the file
  // itself is short.
  if (required > limits.artifact_bytes) {
    return fail(ModelError::limit_exceeded(LIMIT_QUANTITY_ARTIFACT_BYTES, limits.artifact_bytes, required));
  }
  const std::uint64_t length = file.size();
  // Comparing before subtracting keeps the unsigned differences from wrapping. Experiment 10
  // requires 14,756 bytes: a file of 14,700 lacks 56, one of 14,760 has 4 too many. Past both
  // tests the length equals required.
  if (length < required) {
    return fail(ModelError::truncated(length, required - length, 0));
  }
  if (length > required) {
    return fail(ModelError::trailing_data(length - required));
  }

  // Covers header and section, 14,724 bytes for experiment 10, and leaves exactly the 32 trailer
  // bytes for the comparison below.
  const std::size_t signed_bytes = ARTIFACT_HEADER_BYTES + header.parameter_bytes;
  const std::optional<Sha256Digest> digest = sha256(file.first(signed_bytes));
  // A digest that cannot be computed cannot vouch for the file either.
  if (!digest || !std::equal(digest->begin(), digest->end(), file.begin() + signed_bytes)) {
    return fail(ModelError::digest_mismatch());
  }

  // Placed after the digest, so an intact artifact of another family is reported as unsupported
  // and a damaged one as a digest mismatch.
  if (header.model_family != MODEL_FAMILY_SIAMESE_CNN) {
    return fail(ModelError::unsupported_model_family(header.model_family));
  }

  // The family check pinned parameter_bytes to the block layout's size.
  static_assert(CNN_PARAMETER_BYTES == CnnModel::PARAMETER_COUNT * sizeof(float));
  // Family 3 occurs only in the row of experiment 10, so the element type is F32 and the count
  // 3649 by now.
  CnnModel model;
  model.experiment = header.experiment;
  model.vocabulary_digest = header.vocabulary_digest;
  model.threshold = header.threshold;
  const std::uint8_t* section = file.data() + ARTIFACT_HEADER_BYTES;
  // Loading byte by byte needs no alignment of the section. The last value ends at section byte
  // 14,596, where the trailer begins.
  for (std::size_t i = 0; i < CnnModel::PARAMETER_COUNT; ++i) {
    model.parameters[i] = little_endian::load_f32(section + sizeof(float) * i);
  }

  // The values are checked once decoded because check_values reads them through the model's block
  // views. On failure the local model is dropped and only the error leaves.
  if (auto error = check_values(model)) {
    return fail(std::move(*error));
  }
  return model;
}

}  // namespace tessor
