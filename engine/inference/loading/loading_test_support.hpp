#pragma once
// Real files for loader tests: a private temporary directory, a vocabulary
// document with its true digest, and a model artifact trained "with" it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/engine_error.hpp"
#include "inference/artifact/artifact_test_support.hpp"
#include "inference/loading/deployment_manifest.hpp"
#include "representation/sha256.hpp"
#include "representation/test_support.hpp"
#include "representation/vocabulary_table.hpp"

namespace tessor::testing {

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessor-loading-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
    return file;
  }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    return write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path path_;
};

struct VocabularyFixture {
  std::string document;
  Sha256Digest digest{};
};

// Three entries in the order the format requires (frequency down, then bytes
// up), written in object form with the digest the table computes.
inline VocabularyFixture sample_vocabulary() {
  std::vector<VocabularyEntry> entries = {{"IDENT", 50, 2}, {"(", 20, 3}, {"def", 20, 4}};
  auto table = build_vocabulary_table(std::vector<VocabularyEntry>(entries));
  EXPECT_TRUE(table.ok());
  VocabularyFixture fixture;
  fixture.digest = table.ok() ? table->digest() : Sha256Digest{};
  fixture.document = vocabulary_document_text(entries, fixture.digest);
  return fixture;
}

inline Sha256Digest digest_of(const std::vector<std::uint8_t>& bytes) {
  auto digest = sha256(bytes);
  EXPECT_TRUE(digest.has_value());
  return digest.value_or(Sha256Digest{});
}

// A manifest as the application builds it, expecting exactly `artifact`.
inline DeploymentManifest manifest_for(const std::filesystem::path& artifact_path,
                                       const std::vector<std::uint8_t>& artifact,
                                       const std::filesystem::path& vocabulary_path) {
  auto manifest = new_deployment_manifest({artifact_path, digest_of(artifact)}, vocabulary_path);
  EXPECT_TRUE(manifest.ok());
  return value_of(manifest);
}

// The failure's detail as T once its kind is `kind`; null, with a test
// failure, when the load succeeded or failed otherwise.
template <class T, class R>
const T* engine_detail(const R& result, EngineErrorKind kind) {
  if (result.ok()) {
    ADD_FAILURE() << "succeeded, want kind " << int(static_cast<std::uint8_t>(kind));
    return nullptr;
  }
  const EngineError& error = error_of(result);
  if (error.kind() != kind) {
    ADD_FAILURE() << "failed with kind " << int(error.kind_number()) << ", want kind "
                  << int(static_cast<std::uint8_t>(kind));
    return nullptr;
  }
  const T* detail = error.detail_as<T>();
  if (detail == nullptr) {
    ADD_FAILURE() << "kind " << int(error.kind_number()) << " carries another detail";
  }
  return detail;
}

}  // namespace tessor::testing
