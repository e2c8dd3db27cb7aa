/*
 * Tests the values new_deployment_manifest fills in, the vocabulary paths it refuses, and the
 * checks load_model_artifact makes before it touches a file. Most cases start from
 * default_manifest(), spoil one or two fields and compare the whole error, bound and value
 * included. Since the paths lead nowhere, the kind of error also tells how far a load got:
 * Configuration means the checks stopped it, Artifact means it went on to open the file.
 */
#include "inference/loading/deployment_manifest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "inference/loading/load_model_artifact.hpp"
#include "inference/loading/loading_test_support.hpp"

namespace tessor {

// GoogleTest prints a failed comparison through this operator. It stays outside the unnamed
// namespace so that argument-dependent lookup can find it. The int conversion matters because an
// 8-bit integer would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const ConfigurationError& e) {
  return out << "experiment " << int{e.experiment} << " reason " << static_cast<int>(e.reason) << " '" << e.limit_name
             << "' bound " << e.bound << " value " << e.value;
}

namespace {

using Reason = ConfigurationError::Reason;

// The digest is only a recognisable value to follow through the manifest; no load in these tests
// gets as far as comparing it.
ArtifactSource nowhere() { return {"/nonexistent/tessor/E10.bin", Sha256Digest{0x5A}}; }

DeploymentManifest default_manifest() {
  auto manifest = new_deployment_manifest(nowhere(), std::filesystem::path("/nonexistent/tessor/vocabulary.json"));
  EXPECT_TRUE(manifest.ok());
  return testing::value_of(manifest);
}

TEST(NewDeploymentManifest, FillsTheDeploymentLimitsAndKeepsBothPaths) {
  const DeploymentManifest m = default_manifest();
  EXPECT_EQ(m.artifact_path, "/nonexistent/tessor/E10.bin");
  EXPECT_EQ(m.artifact_sha256, (Sha256Digest{0x5A}));
  EXPECT_EQ(m.vocabulary_path, std::filesystem::path("/nonexistent/tessor/vocabulary.json"));
  // The limits are written out as numbers instead of taken from the constants, so changing a bound
  // in the header makes this test fail.
  EXPECT_EQ(m.artifact_bytes, 1048576u);
  EXPECT_EQ(m.parameters, 16384u);
  EXPECT_EQ(m.trees, 128u);
  EXPECT_EQ(m.nodes_per_tree, 31u);
  EXPECT_EQ(m.total_nodes, 3968u);
  EXPECT_EQ(m.tree_depth, 4u);
  EXPECT_EQ(m.vocabulary_bytes, 1048576u);
  EXPECT_EQ(m.experiment, 10);
}

TEST(NewDeploymentManifest, RefusesAnAbsentOrEmptyVocabularyPath) {
  auto absent = new_deployment_manifest(nowhere(), std::nullopt);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(testing::error_of(absent), (ConfigurationError{10, Reason::missing_vocabulary_path}));

  // A path that is present but empty has a reason of its own, distinct from no path at all.
  auto empty = new_deployment_manifest(nowhere(), std::filesystem::path());
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(testing::error_of(empty), (ConfigurationError{10, Reason::empty_vocabulary_path}));
}

// One way to spoil a good manifest, and the exact error it must give.
struct Case {
  const char* name;
  std::function<void(DeploymentManifest&)> edit;
  ConfigurationError expected;
};

// The load refuses a bad manifest before it opens any file: the paths here
// name nothing, so reaching the file step would give an I/O failure instead.
TEST(LoadModelArtifact, ManifestChecksComeFirstAndInTheirOrder) {
  // Cases that spoil one field pin down a bound; cases that spoil two pin down the order, because
  // only the error of the earlier check may come back.
  const Case cases[] = {
      {"experiment 9", [](DeploymentManifest& m) { m.experiment = 9; }, {9, Reason::unsupported_experiment}},
      {"experiment before the vocabulary path",
       [](DeploymentManifest& m) {
         // Both faults are real, but the experiment is compared first, and the error repeats the 1
         // it found instead of the deployed 10.
         m.experiment = 1;
         m.vocabulary_path.reset();
       },
       {1, Reason::unsupported_experiment}},
      {"absent vocabulary path", [](DeploymentManifest& m) { m.vocabulary_path.reset(); },
       {10, Reason::missing_vocabulary_path}},
      {"empty vocabulary path before the limits",
       [](DeploymentManifest& m) {
         m.vocabulary_path = std::filesystem::path();
         m.artifact_bytes = 0;
       },
       {10, Reason::empty_vocabulary_path}},
      {"artifact_bytes 159", [](DeploymentManifest& m) { m.artifact_bytes = 159; },
       {10, Reason::limit_below_minimum, "artifact_bytes", 160, 159}},
      {"artifact_bytes before parameters",
       [](DeploymentManifest& m) {
         m.artifact_bytes = 0;
         m.parameters = 0;
       },
       {10, Reason::limit_below_minimum, "artifact_bytes", 160, 0}},
      {"parameters 0", [](DeploymentManifest& m) { m.parameters = 0; },
       {10, Reason::limit_below_minimum, "parameters", 1, 0}},
      {"lowest values before highest",
       [](DeploymentManifest& m) {
         // 2000000 is over the maximum of 1048576, yet the lower bound of parameters is checked
         // before any maximum.
         m.artifact_bytes = 2000000;
         m.parameters = 0;
       },
       {10, Reason::limit_below_minimum, "parameters", 1, 0}},
      {"artifact_bytes above", [](DeploymentManifest& m) { m.artifact_bytes = 1048577; },
       {10, Reason::limit_above_maximum, "artifact_bytes", 1048576, 1048577}},
      {"parameters above", [](DeploymentManifest& m) { m.parameters = 16385; },
       {10, Reason::limit_above_maximum, "parameters", 16384, 16385}},
      {"trees before tree_depth",
       [](DeploymentManifest& m) {
         m.trees = 129;
         m.tree_depth = 5;
       },
       {10, Reason::limit_above_maximum, "trees", 128, 129}},
      {"nodes_per_tree above", [](DeploymentManifest& m) { m.nodes_per_tree = 32; },
       {10, Reason::limit_above_maximum, "nodes_per_tree", 31, 32}},
      {"total_nodes above", [](DeploymentManifest& m) { m.total_nodes = 3969; },
       {10, Reason::limit_above_maximum, "total_nodes", 3968, 3969}},
      {"tree_depth above", [](DeploymentManifest& m) { m.tree_depth = UINT64_MAX; },
       {10, Reason::limit_above_maximum, "tree_depth", 4, UINT64_MAX}},
      {"tree limits before vocabulary_bytes",
       [](DeploymentManifest& m) {
         // 0 is below the vocabulary minimum of 1, but that check comes after the loop over the
         // maximums, where 4000 exceeds 3968.
         m.vocabulary_bytes = 0;
         m.total_nodes = 4000;
       },
       {10, Reason::limit_above_maximum, "total_nodes", 3968, 4000}},
      {"vocabulary_bytes 0", [](DeploymentManifest& m) { m.vocabulary_bytes = 0; },
       {10, Reason::limit_below_minimum, "vocabulary_bytes", 1, 0}},
      {"vocabulary_bytes above", [](DeploymentManifest& m) { m.vocabulary_bytes = 1048577; },
       {10, Reason::limit_above_maximum, "vocabulary_bytes", 1048576, 1048577}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh manifest: the edit changes it and the load consumes it.
    DeploymentManifest manifest = default_manifest();
    c.edit(manifest);
    auto result = load_model_artifact(std::move(manifest));
    const auto* detail = testing::engine_detail<ConfigurationError>(result, EngineErrorKind::Configuration);
    // A null detail means the load did not fail with a Configuration error; stopping here keeps
    // the next line from dereferencing it.
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*detail, c.expected);
  }
}

// The lowest accepted values pass the checks, and the load goes on to the file.
TEST(LoadModelArtifact, LowestAcceptedLimitsReachTheArtifactFile) {
  DeploymentManifest manifest = default_manifest();
  manifest.artifact_bytes = 160;
  manifest.parameters = 1;
  // Zero is the lowest value the tree limits accept, so it must not be taken for an unset field.
  manifest.trees = manifest.nodes_per_tree = manifest.total_nodes = manifest.tree_depth = 0;
  manifest.vocabulary_bytes = 1;
  auto result = load_model_artifact(std::move(manifest));
  const auto* detail = testing::engine_detail<ModelError>(result, EngineErrorKind::Artifact);
  ASSERT_NE(detail, nullptr);
  // ENOENT can only come from trying the file, which proves that every manifest check let these
  // values through.
  EXPECT_TRUE(testing::same_error(*detail, ModelError::io_failure(PlatformIoError::from_errno(ENOENT))));
}

}  // namespace
}  // namespace tessor
