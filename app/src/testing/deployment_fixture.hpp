#pragma once
// A real deployment on disk for tests: a private resource directory holding
// resources/models/E10.bin and vocabulary.json of exactly the shipped sizes,
// with a model trained "with" that vocabulary. Its artifact differs from the
// shipped one, so tests pass its digest through ResourceExpectations.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/src/deployment_constants.hpp"
#include "app/src/model_resources.hpp"
#include "inference/artifact/artifact_test_support.hpp"
#include "inference/loading/hex_digest.hpp"
#include "inference/loading/loading_test_support.hpp"
#include "representation/test_support.hpp"
#include "representation/vocabulary_table.hpp"

namespace tessor::testing {

// Eight entries in the order the format wants (frequency down).
inline std::vector<VocabularyEntry> fixture_vocabulary_entries() {
  return {{"IDENT", 90, 2}, {"(", 80, 3}, {")", 79, 4}, {"=", 70, 5},
          {":", 60, 6},     {"def", 50, 7}, {"return", 40, 8}, {"NUMBER", 30, 9}};
}

// The vocabulary document of `entries`, padded with trailing white space to
// `size` bytes (JSON allows it after the value).
inline std::string vocabulary_document(const std::vector<VocabularyEntry>& entries, const VocabularyDigest& digest,
                                       std::size_t size) {
  std::string document = vocabulary_document_text(entries, digest);
  EXPECT_LE(document.size(), size);
  if (document.size() < size) document.append(size - document.size(), '\n');
  return document;
}

class DeploymentFixture {
 public:
  // `adjust` may change the model's values before its artifact is written.
  explicit DeploymentFixture(const std::function<void(CnnModel&)>& adjust = {}) {
    auto table = build_vocabulary_table(fixture_vocabulary_entries());
    EXPECT_TRUE(table.ok());
    if (table.ok()) vocabulary_digest = table.value().digest();
    model = sample_model();
    model.vocabulary_digest = vocabulary_digest;
    if (adjust) adjust(model);
    artifact = artifact_of(model);
    EXPECT_EQ(artifact.size(), deployment::ARTIFACT_FILE_BYTES);
    vocabulary = vocabulary_document(fixture_vocabulary_entries(), vocabulary_digest,
                                     deployment::VOCABULARY_FILE_BYTES);
    artifact_sha256_hex = hex_encode_digest(digest_of(artifact));
    std::filesystem::create_directories(models_dir());
    write_artifact(artifact);
    write_vocabulary(vocabulary);
  }

  const std::filesystem::path& resource_dir() const { return directory_.path(); }
  std::filesystem::path models_dir() const { return directory_.path() / "resources" / "models"; }
  std::filesystem::path artifact_path() const { return models_dir() / "E10.bin"; }
  std::filesystem::path vocabulary_path() const { return models_dir() / "vocabulary.json"; }

  ResourceExpectations expectations() const {
    return {deployment::ARTIFACT_FILE_BYTES, deployment::VOCABULARY_FILE_BYTES, artifact_sha256_hex};
  }

  void write_artifact(const std::vector<std::uint8_t>& bytes) const { write_file(artifact_path(), bytes); }
  void write_vocabulary(const std::string& text) const {
    write_file(vocabulary_path(), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  static void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
  }

  CnnModel model;
  VocabularyDigest vocabulary_digest{};
  std::vector<std::uint8_t> artifact;
  std::string vocabulary;
  std::string artifact_sha256_hex;

 private:
  TemporaryDirectory directory_;
};

}  // namespace tessor::testing
