#pragma once
// Layout of a model artifact: a 128-byte header, the parameter section and a
// 32-byte trailer holding the SHA-256 of header and section. Integers are
// unsigned little-endian, reals IEEE 754 little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessor {

// Bytes, not a string_view: a pointer to a string literal in a header
// constant may name a different copy of the literal in each translation unit.
inline constexpr std::array<std::uint8_t, 8> ARTIFACT_MAGIC = {'T', 'E', 'S', 'S', 'O', 'R', 'M', 'L'};
inline constexpr std::uint32_t ARTIFACT_FORMAT_VERSION = 1;
inline constexpr std::uint32_t ARTIFACT_HEADER_REVISION = 1;
inline constexpr std::uint32_t ARTIFACT_SCHEMA_REVISION = 1;

inline constexpr std::size_t ARTIFACT_HEADER_BYTES = 128;
inline constexpr std::size_t ARTIFACT_TRAILER_BYTES = 32;
// Header plus trailer: the size of an artifact with an empty parameter section.
inline constexpr std::uint64_t ARTIFACT_FRAME_BYTES = ARTIFACT_HEADER_BYTES + ARTIFACT_TRAILER_BYTES;
// Largest parameter_bytes whose file length still fits in 64 bits.
inline constexpr std::uint64_t ARTIFACT_MAX_PARAMETER_BYTES = UINT64_MAX - ARTIFACT_FRAME_BYTES;

// Byte offsets of the header fields.
namespace artifact_offset {
inline constexpr std::size_t magic = 0;
inline constexpr std::size_t format_version = 8;
inline constexpr std::size_t header_revision = 12;
inline constexpr std::size_t schema_revision = 16;
inline constexpr std::size_t experiment = 20;
inline constexpr std::size_t model_family = 21;
inline constexpr std::size_t representation = 22;
inline constexpr std::size_t element_type = 23;
inline constexpr std::size_t feature_count = 24;
inline constexpr std::size_t parameter_count = 28;
inline constexpr std::size_t header_bytes = 32;
inline constexpr std::size_t parameter_bytes = 40;
inline constexpr std::size_t threshold = 48;
inline constexpr std::size_t vocabulary_digest = 56;
inline constexpr std::size_t schema_fingerprint = 88;
inline constexpr std::size_t reserved = 120;
}  // namespace artifact_offset

// Codes carried by ModelError::invalid_header_field.
namespace header_field_code {
inline constexpr std::uint64_t experiment = 0;
inline constexpr std::uint64_t model_family = 1;
inline constexpr std::uint64_t representation = 2;
inline constexpr std::uint64_t schema = 3;  // schema_revision, schema_fingerprint
inline constexpr std::uint64_t header = 4;  // header_revision, reserved
inline constexpr std::uint64_t element_type = 5;
inline constexpr std::uint64_t feature_count = 6;
inline constexpr std::uint64_t parameter_count = 7;
inline constexpr std::uint64_t vocabulary_digest = 11;
inline constexpr std::uint64_t header_bytes = 12;
inline constexpr std::uint64_t parameter_bytes = 13;
}  // namespace header_field_code

// ModelError::limit_exceeded quantities.
inline constexpr std::uint64_t LIMIT_QUANTITY_ARTIFACT_BYTES = 0;
inline constexpr std::uint64_t LIMIT_QUANTITY_PARAMETERS = 2;

inline constexpr std::uint8_t MODEL_FAMILY_LINEAR = 0;
inline constexpr std::uint8_t MODEL_FAMILY_TREE_ENSEMBLE = 1;
inline constexpr std::uint8_t MODEL_FAMILY_PERCEPTRON = 2;
inline constexpr std::uint8_t MODEL_FAMILY_SIAMESE_CNN = 3;

inline constexpr std::uint8_t REPRESENTATION_SEQUENCE_PAIR = 3;

inline constexpr std::uint8_t ELEMENT_TYPE_F32 = 1;
inline constexpr std::uint8_t ELEMENT_TYPE_F64 = 2;

// Tree ensembles have no fixed tensor list, only these floors.
inline constexpr std::uint32_t TREE_ENSEMBLE_MIN_PARAMETERS = 3;
inline constexpr std::uint64_t TREE_ENSEMBLE_MIN_PARAMETER_BYTES = 48;

// What the header must declare for one experiment. A kind without fixed
// counts (the tree ensembles) leaves them empty and has floors instead.
struct ArtifactKind {
  std::uint8_t experiment;
  std::uint8_t model_family;
  std::uint8_t representation;
  std::uint8_t element_type;
  std::uint32_t feature_count;
  std::optional<std::uint32_t> parameter_count;
  std::optional<std::uint64_t> parameter_bytes;
};

inline constexpr std::uint8_t ARTIFACT_EXPERIMENT_COUNT = 10;

inline constexpr std::array<ArtifactKind, ARTIFACT_EXPERIMENT_COUNT> ARTIFACT_KINDS = {{
    {1, 0, 0, 2, 11, 12, 96},
    {2, 1, 0, 2, 11, std::nullopt, std::nullopt},
    {3, 2, 0, 1, 11, 337, 1348},
    {4, 0, 1, 2, 11, 12, 96},
    {5, 1, 1, 2, 11, std::nullopt, std::nullopt},
    {6, 2, 1, 1, 11, 337, 1348},
    {7, 0, 2, 2, 22, 23, 184},
    {8, 1, 2, 2, 22, std::nullopt, std::nullopt},
    {9, 2, 2, 1, 22, 513, 2052},
    {10, 3, 3, 1, 0, 3649, 14596},
}};

// The row of experiment 1..10, or null for any other number.
constexpr const ArtifactKind* artifact_kind(std::uint8_t experiment) noexcept {
  if (experiment < 1 || experiment > ARTIFACT_EXPERIMENT_COUNT) {
    return nullptr;
  }
  return &ARTIFACT_KINDS[experiment - 1];
}

inline constexpr std::uint64_t CNN_PARAMETER_BYTES = 14596;
inline constexpr std::uint64_t CNN_ARTIFACT_BYTES = CNN_PARAMETER_BYTES + ARTIFACT_FRAME_BYTES;  // 14,756

// The deployment limits the reader enforces.
struct ArtifactLimits {
  std::uint64_t parameters;
  std::uint64_t artifact_bytes;
};

}  // namespace tessor
