// The model resources that ship in resources/models, loaded the way the
// application loads them: the exact sizes, the built-in expected digest and
// the engine's own loader and pair pipeline.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/src/errors/upstream_codes.hpp"
#include "deployment_constants.hpp"
#include "inference/loading/hex_digest.hpp"
#include "inference/loading/load_model_artifact.hpp"
#include "inference/pipeline/analyze_source_pair.hpp"
#include "inference/pipeline/pair_head.hpp"
#include "representation/sha256.hpp"

namespace tessor {
namespace {

const std::filesystem::path MODELS = std::filesystem::path(TESSOR_SOURCE_DIR) / "resources" / "models";

// Binary mode keeps the bytes exact, which the digest depends on. A file that cannot be opened
// reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes two digits per byte, so "a0" becomes 160. Meant for well-formed text: `hex` must hold at
// least twice as many characters as the digest has bytes, or substr or stoi throws.
Sha256Digest decode(std::string_view hex) {
  Sha256Digest out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  }
  return out;
}

// Loads the shipped engine once and shares it between the tests of the suite, so a test must not
// leave it changed for the next one.
class ShippedModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto manifest = new_deployment_manifest(
        ArtifactSource{MODELS / deployment::ARTIFACT_FILE, decode(deployment::EXPECTED_ARTIFACT_SHA256)},
        MODELS / deployment::VOCABULARY_FILE);
    ASSERT_TRUE(manifest.ok());
    auto loaded = load_model_artifact(std::move(manifest.value()));
    ASSERT_TRUE(loaded.ok()) << engine_code(loaded.error().kind());
    // The engine moves to the heap because it has to outlive this function; TearDownTestSuite
    // frees it.
    engine_ = new LoadedEngine(std::move(loaded.value()));
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }

  static PairScore score(std::string_view a, std::string_view b) {
    AnalysisOutcome outcome = analyze_source_pair(*engine_, a, b);
    EXPECT_TRUE(outcome.result.ok());
    return std::move(outcome.result).value();
  }

  static LoadedEngine* engine_;
};

LoadedEngine* ShippedModel::engine_ = nullptr;

// Hashes the file again here instead of relying on the load in SetUpTestSuite, and checks the
// sizes against the deployment constants, so replacing a resource means updating those constants
// too.
TEST_F(ShippedModel, FilesHaveTheDeploymentsSizesAndTheBuiltInDigest) {
  EXPECT_EQ(std::filesystem::file_size(MODELS / deployment::ARTIFACT_FILE), deployment::ARTIFACT_FILE_BYTES);
  EXPECT_EQ(std::filesystem::file_size(MODELS / deployment::VOCABULARY_FILE), deployment::VOCABULARY_FILE_BYTES);
  const auto digest = sha256(read_file(MODELS / deployment::ARTIFACT_FILE));
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(hex_encode_digest(*digest), deployment::EXPECTED_ARTIFACT_SHA256);
  ASSERT_TRUE(engine_->vocabulary.has_value());
  // The artifact carries the digest of the vocabulary it was written with, so replacing only one
  // of the two files fails here.
  EXPECT_EQ(engine_->vocabulary->digest(), engine_->model.vocabulary_digest);
}

// For identical sources the pair itself must add nothing to the logit, which leaves the head bias.
// The second check therefore constrains the trained model: a bias of 0 gives a sigmoid of 0.5,
// which would pass only with a threshold of 0.5 or less.
TEST_F(ShippedModel, IdenticalSourcesAreSimilar) {
  const std::string source = read_file(std::filesystem::path(TESSOR_SOURCE_DIR) / "tools" / "model" /
                                        "tessor_training" / "pairs.py");
  for (const std::string_view text : {std::string_view(source), std::string_view("def f(a):\n    return a + 1\n")}) {
    const PairScore result = score(text, text);
    EXPECT_FLOAT_EQ(result.logit, engine_->model.head_bias());
    EXPECT_GE(result.score, result.threshold);
  }
}

// Texts this short fill no window, so the bias is all that remains. The comparison is exact here,
// while the test above allows a few units of float rounding.
TEST_F(ShippedModel, SourcesWithoutAWindowScoreTheSigmoidOfTheHeadBias) {
  const PairScore result = score("x", "y");
  EXPECT_EQ(result.logit, engine_->model.head_bias());
  EXPECT_EQ(result.score, static_cast<double>(stable_sigmoid(engine_->model.head_bias())));
}

// The limit itself counts as similar: identical sources may land exactly on the threshold, but
// unrelated ones must stay strictly below it.
TEST_F(ShippedModel, UnrelatedCodeIsNotSimilar) {
  const PairScore result = score(
      "class Stack:\n    def __init__(self):\n        self.items = []\n\n    def push(self, item):\n"
      "        self.items.append(item)\n\n    def pop(self):\n        if not self.items:\n"
      "            raise IndexError('empty')\n        return self.items.pop()\n",
      "import os\nimport sys\n\nfor name in sorted(os.listdir(sys.argv[1])):\n    with open(name) as f:\n"
      "        total = sum(1 for line in f if line.strip())\n    print(f'{name}: {total}')\n");
  EXPECT_LT(result.score, result.threshold);
}

}  // namespace
}  // namespace tessor
