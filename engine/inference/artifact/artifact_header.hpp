#pragma once
// The 128-byte artifact header as plain fields, with its exact encoding.
// Decoding checks nothing; the reader applies the rules in their order.

#include <array>
#include <cstdint>
#include <span>

#include "inference/artifact/artifact_format.hpp"
#include "representation/sha256.hpp"

namespace tessor {

struct ArtifactHeader {
  std::array<std::uint8_t, 8> magic{};
  std::uint32_t format_version = 0;
  std::uint32_t header_revision = 0;
  std::uint32_t schema_revision = 0;
  std::uint8_t experiment = 0;
  std::uint8_t model_family = 0;
  std::uint8_t representation = 0;
  std::uint8_t element_type = 0;
  std::uint32_t feature_count = 0;
  std::uint32_t parameter_count = 0;
  std::uint64_t header_bytes = 0;
  std::uint64_t parameter_bytes = 0;
  double threshold = 0.0;
  Sha256Digest vocabulary_digest{};
  Sha256Digest schema_fingerprint{};
  std::uint64_t reserved = 0;
};

ArtifactHeader decode_artifact_header(std::span<const std::uint8_t, ARTIFACT_HEADER_BYTES> bytes) noexcept;
void encode_artifact_header(const ArtifactHeader& header, std::span<std::uint8_t, ARTIFACT_HEADER_BYTES> bytes) noexcept;

// A header that passes every check for `kind`: the fixed counts where the kind
// has them, the floors of a tree ensemble otherwise, threshold 0.5 and a zero
// vocabulary digest.
ArtifactHeader valid_artifact_header(const ArtifactKind& kind) noexcept;

}  // namespace tessor
