/*
 * Builds a manifest with the widest limits the engine allows, and checks any manifest against
 * those same bounds. Both functions report the first problem they meet as a ConfigurationError
 * made by the small helpers at the top. The checker does not assume its input came from the
 * builder, since the fields are public and can be edited in between, so it repeats the vocabulary
 * path checks.
 */
#include "inference/loading/deployment_manifest.hpp"

#include <utility>

namespace tessor {
namespace {

using Reason = ConfigurationError::Reason;

ConfigurationError plain(std::uint8_t experiment, Reason reason) noexcept {
  return ConfigurationError{experiment, reason};
}

// The error carries the bound that was crossed and the value found: artifact_bytes 159 gives bound
// 160, value 159.
ConfigurationError below(std::uint8_t experiment, const ManifestLimit& limit, std::uint64_t value) noexcept {
  return ConfigurationError{experiment, Reason::limit_below_minimum, limit.name, limit.lowest, value};
}

ConfigurationError above(std::uint8_t experiment, const ManifestLimit& limit, std::uint64_t value) noexcept {
  return ConfigurationError{experiment, Reason::limit_above_maximum, limit.name, limit.highest, value};
}

}  // namespace

Result<DeploymentManifest, ConfigurationError> new_deployment_manifest(
    ArtifactSource artifact, std::optional<std::filesystem::path> vocabulary_path) noexcept {
  // No manifest exists yet, so these errors name the deployed experiment.
  if (!vocabulary_path) {
    return fail(plain(DEPLOYED_EXPERIMENT, Reason::missing_vocabulary_path));
  }
  if (vocabulary_path->empty()) {
    return fail(plain(DEPLOYED_EXPERIMENT, Reason::empty_vocabulary_path));
  }
  DeploymentManifest manifest;
  manifest.artifact_path = std::move(artifact.artifact_path);
  manifest.artifact_sha256 = artifact.artifact_sha256;
  manifest.vocabulary_path = std::move(vocabulary_path);
  manifest.artifact_bytes = ARTIFACT_BYTES_LIMIT.highest;
  manifest.parameters = PARAMETERS_LIMIT.highest;
  manifest.trees = TREES_LIMIT.highest;
  manifest.nodes_per_tree = NODES_PER_TREE_LIMIT.highest;
  manifest.total_nodes = TOTAL_NODES_LIMIT.highest;
  manifest.tree_depth = TREE_DEPTH_LIMIT.highest;
  manifest.vocabulary_bytes = VOCABULARY_BYTES_LIMIT.highest;
  manifest.experiment = DEPLOYED_EXPERIMENT;
  return manifest;
}

std::optional<ConfigurationError> check_deployment_manifest(const DeploymentManifest& m) noexcept {
  const std::uint8_t experiment = m.experiment;
  if (experiment != DEPLOYED_EXPERIMENT) {
    return plain(experiment, Reason::unsupported_experiment);
  }
  if (!m.vocabulary_path) {
    return plain(experiment, Reason::missing_vocabulary_path);
  }
  if (m.vocabulary_path->empty()) {
    return plain(experiment, Reason::empty_vocabulary_path);
  }
  // Both lower bounds come before any upper bound: artifact_bytes 2000000 with parameters 0
  // reports parameters. The four tree limits start at 0, which an unsigned value cannot go below,
  // so they need no such check.
  if (m.artifact_bytes < ARTIFACT_BYTES_LIMIT.lowest) {
    return below(experiment, ARTIFACT_BYTES_LIMIT, m.artifact_bytes);
  }
  if (m.parameters < PARAMETERS_LIMIT.lowest) {
    return below(experiment, PARAMETERS_LIMIT, m.parameters);
  }
  // The array order decides which error wins when several values are too high; trees 129 with
  // tree_depth 5 reports trees.
  const std::pair<const ManifestLimit&, std::uint64_t> highest_in_order[] = {
      {ARTIFACT_BYTES_LIMIT, m.artifact_bytes}, {PARAMETERS_LIMIT, m.parameters},
      {TREES_LIMIT, m.trees},                   {NODES_PER_TREE_LIMIT, m.nodes_per_tree},
      {TOTAL_NODES_LIMIT, m.total_nodes},       {TREE_DEPTH_LIMIT, m.tree_depth},
  };
  for (const auto& [limit, value] : highest_in_order) {
    if (value > limit.highest) {
      return above(experiment, limit, value);
    }
  }
  // The vocabulary limit is checked last, both ends together, so a tree limit that is too high
  // hides a vocabulary_bytes of 0.
  if (m.vocabulary_bytes < VOCABULARY_BYTES_LIMIT.lowest) {
    return below(experiment, VOCABULARY_BYTES_LIMIT, m.vocabulary_bytes);
  }
  if (m.vocabulary_bytes > VOCABULARY_BYTES_LIMIT.highest) {
    return above(experiment, VOCABULARY_BYTES_LIMIT, m.vocabulary_bytes);
  }
  return std::nullopt;
}

}  // namespace tessor
