/*
 * Loads real files from a temporary directory and checks either the finished engine or the exact
 * error. The fixture writes a matching pair, an artifact and the vocabulary whose digest it
 * stores, and manifest() describes that pair. Each failure case then changes one thing, so the
 * expected error shows which step refused it. Where an altered artifact should get past the first
 * digest check, manifest_for is given the altered bytes, so that the manifest expects them.
 */
#include "inference/loading/load_model_artifact.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "inference/loading/loading_test_support.hpp"

namespace tessor {
namespace {

using testing::artifact_of;
using testing::describe;
using testing::digest_of;
using testing::engine_detail;
using testing::error_of;
using testing::value_of;
using testing::manifest_for;
using testing::sample_model;
using testing::sample_vocabulary;
using testing::same_error;
using testing::TemporaryDirectory;
using testing::VocabularyFixture;

class LoadModelArtifactFiles : public ::testing::Test {
 protected:
  LoadModelArtifactFiles() : vocabulary_(sample_vocabulary()) {
    CnnModel model = sample_model();
    // Without this tie, every load of the pair would end as a vocabulary mismatch.
    model.vocabulary_digest = vocabulary_.digest;
    model_ = model;
    artifact_ = artifact_of(model_);
    artifact_path_ = dir_.write("E10.bin", artifact_);
    vocabulary_path_ = dir_.write("vocabulary.json", vocabulary_.document);
  }

  DeploymentManifest manifest() const { return manifest_for(artifact_path_, artifact_, vocabulary_path_); }

  // Returns void because ASSERT_NE leaves the function with a plain return.
  static void expect_artifact_error(const Result<LoadedEngine, EngineError>& result, const ModelError& expected) {
    const auto* detail = engine_detail<ModelError>(result, EngineErrorKind::Artifact);
    ASSERT_NE(detail, nullptr) << "want " << describe(expected);
    EXPECT_TRUE(same_error(*detail, expected));
  }

  // Loads `artifact` from a file of its own, with a manifest that expects exactly it.
  void expect_for_file(const std::vector<std::uint8_t>& artifact, const ModelError& expected) {
    // The counter gives each artifact a file name of its own within one test.
    const auto path = dir_.write("case-" + std::to_string(++files_) + ".bin", artifact);
    expect_artifact_error(load_model_artifact(manifest_for(path, artifact, vocabulary_path_)), expected);
  }

  TemporaryDirectory dir_;
  int files_ = 0;
  VocabularyFixture vocabulary_;
  CnnModel model_;
  std::vector<std::uint8_t> artifact_;
  std::filesystem::path artifact_path_;
  std::filesystem::path vocabulary_path_;
};

TEST_F(LoadModelArtifactFiles, VerifiedFilesBecomeTheEngine) {
  auto result = load_model_artifact(manifest());
  ASSERT_TRUE(result.ok()) << "kind " << int(error_of(result).kind_number());
  const LoadedEngine& engine = value_of(result);
  EXPECT_EQ(engine.manifest.artifact_path, artifact_path_);
  EXPECT_EQ(engine.manifest.artifact_sha256, digest_of(artifact_));
  EXPECT_EQ(engine.manifest.vocabulary_path, vocabulary_path_);
  ASSERT_TRUE(engine.vocabulary.has_value());
  EXPECT_EQ(engine.vocabulary->entries().size(), 3u);
  EXPECT_EQ(engine.vocabulary->digest(), vocabulary_.digest);
  EXPECT_EQ(engine.model.vocabulary_digest, vocabulary_.digest);
  EXPECT_EQ(engine.model.threshold, model_.threshold);
  // Comparing bytes shows that the parameters came through the file bit for bit.
  EXPECT_EQ(0, std::memcmp(engine.model.parameters.data(), model_.parameters.data(), sizeof(model_.parameters)));
}

TEST_F(LoadModelArtifactFiles, ArtifactFileFailures) {
  const auto empty_path = dir_.write("empty.bin", std::vector<std::uint8_t>{});
  {
    SCOPED_TRACE("an empty file fails its digest, not as truncated");
    DeploymentManifest m = manifest();
    // The manifest still expects the digest of the full artifact, so the comparison fails before
    // any header is read.
    m.artifact_path = empty_path;
    expect_artifact_error(load_model_artifact(std::move(m)), ModelError::digest_mismatch());
  }
  {
    SCOPED_TRACE("one altered parameter byte fails the whole-file digest");
    auto altered = artifact_;
    // Flips a single bit; the manifest keeps the digest of the unaltered bytes.
    altered[4000] ^= 0x40;
    DeploymentManifest m = manifest();
    m.artifact_path = dir_.write("altered.bin", altered);
    expect_artifact_error(load_model_artifact(std::move(m)), ModelError::digest_mismatch());
  }
  {
    SCOPED_TRACE("a file whose own trailer is wrong fails in the reader even when the manifest expects it");
    auto altered = artifact_;
    altered[4000] ^= 0x40;
    // Here the manifest's digest matches the altered file, so the first check passes and the
    // mismatch comes from the reader, whose trailer was made for the old bytes.
    expect_for_file(altered, ModelError::digest_mismatch());
  }
  {
    SCOPED_TRACE("reader failures pass through");
    const auto linear = testing::zero_artifact(valid_artifact_header(ARTIFACT_KINDS[3]));
    expect_for_file(linear, ModelError::unsupported_model_family(0));
  }
  {
    SCOPED_TRACE("the reader gets the manifest's parameter limit");
    DeploymentManifest m = manifest();
    // One below the 3649 parameters the sample model declares. The file and its digest are
    // unchanged, so only the limit can refuse it.
    m.parameters = 3648;
    expect_artifact_error(load_model_artifact(std::move(m)), ModelError::limit_exceeded(2, 3648, 3649));
  }
}

TEST_F(LoadModelArtifactFiles, ArtifactOpenAndReadFailuresKeepThePlatformError) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    IoErrorKind kind;
    int error_number;
  };
  // The two cases fail at different steps: the absent file at open, the directory at read, since
  // Linux lets a directory be opened read-only and then answers EISDIR.
  const Case cases[] = {
      {"missing file", dir_.path() / "absent.bin", IoErrorKind::NotFound, ENOENT},
      {"directory", dir_.path(), IoErrorKind::IsADirectory, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeploymentManifest m = manifest();
    m.artifact_path = c.path;
    expect_artifact_error(load_model_artifact(std::move(m)),
                          ModelError::io_failure(PlatformIoError::from_errno(c.error_number)));
  }
}

TEST_F(LoadModelArtifactFiles, ArtifactReadLimitIsInclusive) {
  DeploymentManifest exact = manifest();
  // A file of exactly the limit must load; reaching the limit is not exceeding it.
  exact.artifact_bytes = artifact_.size();
  EXPECT_TRUE(load_model_artifact(std::move(exact)).ok());

  auto longer = artifact_;
  longer.push_back(0);
  // The manifest expects the longer file's digest, so the extra byte can only fail on the limit.
  // The error gives a count of one past it.
  DeploymentManifest over = manifest_for(dir_.write("longer.bin", longer), longer, vocabulary_path_);
  over.artifact_bytes = artifact_.size();
  expect_artifact_error(load_model_artifact(std::move(over)),
                        ModelError::limit_exceeded(0, artifact_.size(), artifact_.size() + 1));
}

TEST_F(LoadModelArtifactFiles, VocabularyFailures) {
  // Whitespace after the document is allowed, so padding sets its exact size.
  const std::string padded = vocabulary_.document + std::string(100, ' ');
  const auto padded_path = dir_.write("padded.json", padded);
  {
    SCOPED_TRACE("exactly the limit is parsed");
    DeploymentManifest m = manifest();
    m.vocabulary_path = padded_path;
    // The limit equals the padded size, spaces included, so it applies to the bytes of the file
    // and not to the JSON inside.
    m.vocabulary_bytes = padded.size();
    EXPECT_TRUE(load_model_artifact(std::move(m)).ok());
  }
  {
    SCOPED_TRACE("one byte over the limit");
    DeploymentManifest m = manifest();
    m.vocabulary_path = padded_path;
    m.vocabulary_bytes = padded.size() - 1;
    auto result = load_model_artifact(std::move(m));
    const auto* detail = engine_detail<VocabularyLimit>(result, EngineErrorKind::VocabularyTooLarge);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*detail, VocabularyLimit{padded.size() - 1});
  }
  {
    SCOPED_TRACE("missing vocabulary file");
    DeploymentManifest m = manifest();
    m.vocabulary_path = dir_.path() / "absent.json";
    auto result = load_model_artifact(std::move(m));
    const auto* detail = engine_detail<PlatformIoError>(result, EngineErrorKind::VocabularyIo);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->kind(), IoErrorKind::NotFound);
    EXPECT_EQ(detail->error_number(), ENOENT);
  }
  {
    SCOPED_TRACE("malformed document");
    DeploymentManifest m = manifest();
    // Trailing spaces are accepted after the document, but a trailing comma makes it malformed.
    m.vocabulary_path = dir_.write("bad.json", vocabulary_.document + ",");
    auto result = load_model_artifact(std::move(m));
    const auto* detail = engine_detail<VocabularyFailure>(result, EngineErrorKind::Vocabulary);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*detail, VocabularyFailure::malformed_document());
  }
  {
    SCOPED_TRACE("a valid vocabulary the model was not trained with");
    CnnModel other = model_;
    // One flipped bit in the stored digest is enough. The artifact is built again afterwards and
    // is valid in itself, so the load gets as far as the final comparison.
    other.vocabulary_digest[0] ^= 1;
    const auto artifact = artifact_of(other);
    auto result = load_model_artifact(manifest_for(dir_.write("other.bin", artifact), artifact, vocabulary_path_));
    // This kind carries no detail; a non-null monostate only confirms the kind.
    EXPECT_NE(engine_detail<std::monostate>(result, EngineErrorKind::VocabularyMismatch), nullptr);
  }
}

// A pipe hands its bytes over in pieces; the read loop must gather them all.
TEST_F(LoadModelArtifactFiles, ArtifactFromAPipeArrivesInPieces) {
  const auto fifo = dir_.path() / "artifact.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Opening a FIFO blocks until the other end is opened too, so the writer needs its own thread
  // while the load reads on this one.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      return;
    }
    // Pieces of 1000 bytes, the last holding the remainder. Closing the descriptor after the loop
    // gives the reader its end of file.
    for (std::size_t at = 0; at < artifact_.size(); at += 1000) {
      const std::size_t n = std::min<std::size_t>(1000, artifact_.size() - at);
      // A failed or short write ends the loop; the load then sees a cut-off artifact and the
      // assertion below reports it.
      if (::write(fd, artifact_.data() + at, n) != static_cast<ssize_t>(n)) {
        break;
      }
    }
    ::close(fd);
  });
  DeploymentManifest m = manifest();
  m.artifact_path = fifo;
  auto result = load_model_artifact(std::move(m));
  // Joined before the assertion, because a failing ASSERT_TRUE returns at once and destroying a
  // thread that is still joinable would terminate the program.
  writer.join();
  ASSERT_TRUE(result.ok()) << "kind " << int(error_of(result).kind_number());
  EXPECT_EQ(value_of(result).model.parameters, model_.parameters);
}

}  // namespace
}  // namespace tessor
