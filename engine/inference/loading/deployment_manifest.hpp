#pragma once
// What a deployment expects of its model resources: where the two files are,
// the artifact's expected SHA-256, and the limits the loader reads them under.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/configuration_error.hpp"
#include "base/result.hpp"
#include "representation/sha256.hpp"

namespace tessor {

struct DeploymentManifest {
  std::filesystem::path artifact_path;
  Sha256Digest artifact_sha256{};  // of the whole artifact file, trailer included
  std::optional<std::filesystem::path> vocabulary_path;
  std::uint64_t artifact_bytes = 0;    // read limit of the artifact file
  std::uint64_t parameters = 0;        // most parameters a model may declare
  std::uint64_t trees = 0;             // tree-ensemble bounds: checked, never used
  std::uint64_t nodes_per_tree = 0;
  std::uint64_t total_nodes = 0;
  std::uint64_t tree_depth = 0;
  std::uint64_t vocabulary_bytes = 0;  // read limit of the vocabulary file
  std::uint8_t experiment = 0;
};

// The artifact half of a manifest, as the application core knows it.
struct ArtifactSource {
  std::filesystem::path artifact_path;
  Sha256Digest artifact_sha256{};
};

// One limit of the manifest and the range the engine allows it.
struct ManifestLimit {
  std::string_view name;
  std::uint64_t lowest;
  std::uint64_t highest;
};

inline constexpr std::uint8_t DEPLOYED_EXPERIMENT = 10;
inline constexpr ManifestLimit ARTIFACT_BYTES_LIMIT{"artifact_bytes", 160, 1048576};
inline constexpr ManifestLimit PARAMETERS_LIMIT{"parameters", 1, 16384};
inline constexpr ManifestLimit TREES_LIMIT{"trees", 0, 128};
inline constexpr ManifestLimit NODES_PER_TREE_LIMIT{"nodes_per_tree", 0, 31};
inline constexpr ManifestLimit TOTAL_NODES_LIMIT{"total_nodes", 0, 3968};
inline constexpr ManifestLimit TREE_DEPTH_LIMIT{"tree_depth", 0, 4};
inline constexpr ManifestLimit VOCABULARY_BYTES_LIMIT{"vocabulary_bytes", 1, 1048576};

// Takes both paths; the limits get their highest allowed values and the
// experiment 10. Refuses an absent or empty vocabulary path.
Result<DeploymentManifest, ConfigurationError> new_deployment_manifest(
    ArtifactSource artifact, std::optional<std::filesystem::path> vocabulary_path) noexcept;

// The loader's first step: the manifest's own values against the engine's
// bounds, in a fixed order. Empty when the manifest is acceptable.
std::optional<ConfigurationError> check_deployment_manifest(const DeploymentManifest& manifest) noexcept;

}  // namespace tessor
