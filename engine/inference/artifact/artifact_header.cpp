/*
 * Moves the header between its 128 encoded bytes and the fields of ArtifactHeader, and builds a
 * passing header from an ArtifactKind row. Decoder and encoder use the same artifact_offset
 * constants and the same field widths, so a change to a field's place or width has to be made in
 * both. The builder works on fields alone; its result becomes bytes only through the encoder.
 */
#include "inference/artifact/artifact_header.hpp"

#include <algorithm>

#include "inference/artifact/little_endian.hpp"
#include "inference/artifact/schema_fingerprint.hpp"

namespace tessor {

namespace le = little_endian;
namespace at = artifact_offset;

// The span's fixed extent puts the length into the type, so the loads need no bounds checks. The
// furthest read is the 8 bytes at offset 120, ending exactly at 128.
ArtifactHeader decode_artifact_header(std::span<const std::uint8_t, ARTIFACT_HEADER_BYTES> bytes) noexcept {
  const std::uint8_t* b = bytes.data();
  ArtifactHeader h;
  std::copy_n(b + at::magic, h.magic.size(), h.magic.begin());
  h.format_version = le::load_u32(b + at::format_version);
  h.header_revision = le::load_u32(b + at::header_revision);
  h.schema_revision = le::load_u32(b + at::schema_revision);
  // The four codes at offsets 20 to 23 are single bytes and have no byte order to resolve.
  h.experiment = b[at::experiment];
  h.model_family = b[at::model_family];
  h.representation = b[at::representation];
  h.element_type = b[at::element_type];
  h.feature_count = le::load_u32(b + at::feature_count);
  h.parameter_count = le::load_u32(b + at::parameter_count);
  h.header_bytes = le::load_u64(b + at::header_bytes);
  h.parameter_bytes = le::load_u64(b + at::parameter_bytes);
  h.threshold = le::load_f64(b + at::threshold);
  std::copy_n(b + at::vocabulary_digest, h.vocabulary_digest.size(), h.vocabulary_digest.begin());
  std::copy_n(b + at::schema_fingerprint, h.schema_fingerprint.size(), h.schema_fingerprint.begin());
  h.reserved = le::load_u64(b + at::reserved);
  return h;
}

// The fields cover the 128 bytes without a gap, so each byte is overwritten and the caller need
// not clear the buffer first.
void encode_artifact_header(const ArtifactHeader& h, std::span<std::uint8_t, ARTIFACT_HEADER_BYTES> bytes) noexcept {
  std::uint8_t* b = bytes.data();
  std::copy(h.magic.begin(), h.magic.end(), b + at::magic);
  le::store_u32(b + at::format_version, h.format_version);
  le::store_u32(b + at::header_revision, h.header_revision);
  le::store_u32(b + at::schema_revision, h.schema_revision);
  b[at::experiment] = h.experiment;
  b[at::model_family] = h.model_family;
  b[at::representation] = h.representation;
  b[at::element_type] = h.element_type;
  le::store_u32(b + at::feature_count, h.feature_count);
  le::store_u32(b + at::parameter_count, h.parameter_count);
  le::store_u64(b + at::header_bytes, h.header_bytes);
  le::store_u64(b + at::parameter_bytes, h.parameter_bytes);
  le::store_f64(b + at::threshold, h.threshold);
  std::copy(h.vocabulary_digest.begin(), h.vocabulary_digest.end(), b + at::vocabulary_digest);
  std::copy(h.schema_fingerprint.begin(), h.schema_fingerprint.end(), b + at::schema_fingerprint);
  le::store_u64(b + at::reserved, h.reserved);
}

ArtifactHeader valid_artifact_header(const ArtifactKind& kind) noexcept {
  ArtifactHeader h;
  h.magic = ARTIFACT_MAGIC;
  h.format_version = ARTIFACT_FORMAT_VERSION;
  h.header_revision = ARTIFACT_HEADER_REVISION;
  h.schema_revision = ARTIFACT_SCHEMA_REVISION;
  h.experiment = kind.experiment;
  h.model_family = kind.model_family;
  h.representation = kind.representation;
  h.element_type = kind.element_type;
  h.feature_count = kind.feature_count;
  // Experiment 1 takes its fixed 12 parameters and, below, 96 bytes. Experiment 2 has neither, so
  // it gets the floors, 3 and 48, the smallest values check_header accepts.
  h.parameter_count = kind.parameter_count.value_or(TREE_ENSEMBLE_MIN_PARAMETERS);
  h.header_bytes = ARTIFACT_HEADER_BYTES;
  h.parameter_bytes = kind.parameter_bytes.value_or(TREE_ENSEMBLE_MIN_PARAMETER_BYTES);
  h.threshold = 0.5;
  h.schema_fingerprint = schema_fingerprint();
  h.reserved = 0;
  // vocabulary_digest keeps its zero default, which check_header demands of experiments other than
  // 10.
  return h;
}

}  // namespace tessor
