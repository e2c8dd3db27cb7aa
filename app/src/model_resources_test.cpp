// Set-up against real resource directories: every failure of the sequence in
// order, as engine_info answers it, and the deployment record on success.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/src/errors/error_table.hpp"
#include "app/src/testing/command_harness.hpp"
#include "app/src/testing/deployment_fixture.hpp"

namespace tessor {
namespace {

using testing::CommandHarness;
using testing::DeploymentFixture;
using testing::error_answer;
namespace fs = std::filesystem;

// Builds the exact engine_info answer for a loaded fixture. Only the two digests come from the
// fixture; the remaining values are literals, so a change to the fixture's sizes, threshold or
// parameter count must be repeated here.
std::string deployment_record(const DeploymentFixture& files) {
  return R"({"schema_version":1,"experiment_id":"E10","model_family":"siamese_cnn","representation":"sequence_pair",)"
         R"("parameter_count":3649,"threshold":0.625,"artifact_sha256":")" +
         files.artifact_sha256_hex + R"(","vocabulary_digest":")" + hex_encode_digest(files.vocabulary_digest) +
         R"(","artifact_bytes":14756,"vocabulary_bytes":4107,"max_source_bytes":65536,)"
         R"("development":true,"artifact_verified":true})";
}

// Filler whose length alone matters: it lets a case pass or fail the size check independently of
// the content.
std::vector<std::uint8_t> bytes_of_size(std::size_t size) { return std::vector<std::uint8_t>(size, 0x5A); }

// The code and message are the same for the engine's failures tested here; only the upstream name
// tells which check refused the files.
const AppError model_initialization(const char* upstream) {
  return {"CABREL_MODEL_INITIALIZATION", "The bundled model could not be verified or initialized.", upstream};
}

TEST(ModelResources, LoadedDeploymentIsDescribedByEngineInfo) {
  DeploymentFixture files;
  CommandHarness app(files.resource_dir(), files.expectations());
  EXPECT_EQ(app.call("engine_info"), "ok " + deployment_record(files));
  // Upper-case digest text decodes to the same bytes; the record stays lower case.
  std::string upper = files.artifact_sha256_hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ResourceExpectations expected = files.expectations();
  // The expectation holds a string_view, so upper has to outlive its use; it is declared in the
  // test body for that reason.
  expected.artifact_sha256_hex = upper;
  CommandHarness upper_case(files.resource_dir(), expected);
  EXPECT_EQ(upper_case.call("engine_info"), "ok " + deployment_record(files));
}

// Each row starts from a working fixture, spoils its files or expectations, and names the error
// that must come back. The rows follow the order of the checks in load_engine_slot: artifact,
// vocabulary, digest text, and then the engine's own verification.
TEST(ModelResources, EachSetUpFailureIsKeptAndAnswered) {
  struct Case {
    const char* what;
    // A std::function and not a plain function pointer, because one of the rows captures
    // other_digest.
    std::function<void(const DeploymentFixture&, ResourceExpectations&)> arrange;
    AppError expected;
  };
  // 64 valid hex digits, so decoding succeeds and the mismatch is left for the engine to find. It
  // lives outside the rows because the expectations keep only a view of it.
  const std::string other_digest(64, 'a');
  const Case cases[] = {
      {"both files missing: the artifact is examined first",
       [](const DeploymentFixture& f, ResourceExpectations&) {
         fs::remove(f.artifact_path());
         fs::remove(f.vocabulary_path());
       },
       app_errors::RESOURCE_MISSING},
      {"artifact of 14755 bytes, vocabulary missing",
       [](const DeploymentFixture& f, ResourceExpectations&) {
         // One byte short of the expected 14756. The missing vocabulary alone would give
         // RESOURCE_MISSING, so the answer RESOURCE_SIZE shows that the artifact's failure ended
         // the set-up first.
         f.write_artifact(bytes_of_size(14755));
         fs::remove(f.vocabulary_path());
       },
       app_errors::RESOURCE_SIZE},
      {"artifact of 14757 bytes",
       [](const DeploymentFixture& f, ResourceExpectations&) { f.write_artifact(bytes_of_size(14757)); },
       app_errors::RESOURCE_SIZE},
      {"a directory named E10.bin",
       [](const DeploymentFixture& f, ResourceExpectations&) {
         // stat() succeeds on a directory, so the path does not count as missing; it fails the
         // regular-file test, which shares its error with a wrong size.
         fs::remove(f.artifact_path());
         fs::create_directory(f.artifact_path());
       },
       app_errors::RESOURCE_SIZE},
      {"artifact is a link that leads nowhere",
       [](const DeploymentFixture& f, ResourceExpectations&) {
         // The link itself exists, but stat() follows it to a target that does not, and so reports
         // the artifact as missing.
         fs::remove(f.artifact_path());
         fs::create_symlink(f.models_dir() / "absent.bin", f.artifact_path());
       },
       app_errors::RESOURCE_MISSING},
      {"vocabulary missing",
       [](const DeploymentFixture& f, ResourceExpectations&) { fs::remove(f.vocabulary_path()); },
       app_errors::RESOURCE_MISSING},
      {"vocabulary one byte short",
       [](const DeploymentFixture& f, ResourceExpectations&) { f.write_vocabulary(f.vocabulary.substr(1)); },
       app_errors::RESOURCE_SIZE},
      {"built-in digest holds a non-hex character",
       [](const DeploymentFixture&, ResourceExpectations& e) {
         // Static because the expectation keeps a view of this string after the lambda has
         // returned. It has the right length of 64, so the rejection comes from its last character
         // and not from the length check.
         static const std::string broken = std::string(63, '0') + "g";
         e.artifact_sha256_hex = broken;
       },
       app_errors::DEPLOYMENT_CONFIG},
      {"right-sized artifact whose digest is not the expected one",
       [&](const DeploymentFixture&, ResourceExpectations& e) { e.artifact_sha256_hex = other_digest; },
       model_initialization("ENGINE_ARTIFACT")},
      {"right-sized artifact of other content against the shipped digest",
       [](const DeploymentFixture& f, ResourceExpectations& e) {
         // Exactly the expected size, so the file gets past the metadata check and is refused for
         // its content.
         f.write_artifact(bytes_of_size(14756));
         e.artifact_sha256_hex = deployment::EXPECTED_ARTIFACT_SHA256;
       },
       model_initialization("ENGINE_ARTIFACT")},
      {"right-sized vocabulary that is not JSON",
       [](const DeploymentFixture& f, ResourceExpectations&) { f.write_vocabulary(std::string(4107, '{')); },
       model_initialization("ENGINE_VOCABULARY")},
      {"valid vocabulary of other entries than the model's",
       [](const DeploymentFixture& f, ResourceExpectations&) {
         std::vector<VocabularyEntry> entries = {{"IDENT", 90, 2}, {"(", 80, 3}};
         auto table = build_vocabulary_table(std::vector<VocabularyEntry>(entries));
         // A fatal assertion leaves only this lambda; the loop below still runs the row.
         ASSERT_TRUE(table.ok());
         // The document must be 4107 bytes long, or the size check would answer before the engine
         // compares the entries with the model.
         f.write_vocabulary(testing::vocabulary_document(entries, table.value().digest(), 4107));
       },
       model_initialization("ENGINE_VOCABULARY_MISMATCH")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each row keeps the damage of one row from reaching the next.
    DeploymentFixture files;
    ResourceExpectations expected = files.expectations();
    c.arrange(files, expected);
    CommandHarness app(files.resource_dir(), expected);
    EXPECT_EQ(app.call("engine_info"), error_answer(c.expected));
    // The stored error stays: asked again, the same answer.
    EXPECT_EQ(app.call("engine_info"), error_answer(c.expected));
  }
}

TEST(ModelResources, ShippedDeploymentLoadsWithTheBuiltInConstants) {
  // Uses the source tree as the resource directory, so this test depends on the real files under
  // resources/models agreeing with the constants in the build.
  CommandHarness app(fs::path(TESSOR_SOURCE_DIR), ResourceExpectations{});
  const std::string answer = app.call("engine_info");
  // Fatal, because the parsing below needs a JSON record after the "ok " prefix; an error answer
  // would make it fail with a less helpful message.
  ASSERT_EQ(answer.substr(0, 3), "ok ") << answer;
  const auto record = nlohmann::ordered_json::parse(answer.substr(3));
  EXPECT_EQ(record["artifact_sha256"], deployment::EXPECTED_ARTIFACT_SHA256);
  EXPECT_EQ(record["vocabulary_digest"].get<std::string>().size(), 64u);
  EXPECT_EQ(record["artifact_bytes"], fs::file_size(fs::path(TESSOR_SOURCE_DIR) / "resources/models/E10.bin"));
  EXPECT_EQ(record["vocabulary_bytes"],
            fs::file_size(fs::path(TESSOR_SOURCE_DIR) / "resources/models/vocabulary.json"));
  // Goes beyond the description: the loaded model also has to complete an analysis of two small
  // sources.
  const std::string analysis = app.analyze("def f(x):\n    return x + 1\n", "def g(y):\n    return y + 1\n");
  EXPECT_EQ(analysis.substr(0, 3), "ok ") << analysis;
}

TEST(ModelResources, UnresolvableResourceDirectory) {
  // A default-constructed resolver yields no resource directory, so load_engine_slot returns
  // before it looks at the expectations. The answer is written out in full to pin the exact JSON
  // of an error.
  CommandHarness app(shell::PathResolver(), ResourceExpectations{});
  EXPECT_EQ(app.call("engine_info"),
            R"(error {"code":"CABREL_RESOURCE_PATH","message":"Model resources are unavailable."})");
}

TEST(ModelResources, SymbolicLinkToARightSizedVocabularyIsAccepted) {
  DeploymentFixture files;
  const fs::path elsewhere = files.resource_dir() / "real-vocabulary.json";
  // The file stays under the same resource directory, as a rename cannot cross file systems. The
  // check follows the link and sees the size of the real file.
  fs::rename(files.vocabulary_path(), elsewhere);
  fs::create_symlink(elsewhere, files.vocabulary_path());
  CommandHarness app(files.resource_dir(), files.expectations());
  EXPECT_EQ(app.call("engine_info"), "ok " + deployment_record(files));
}

TEST(ModelResources, FailedSetUpStillChecksSourcesFirst) {
  DeploymentFixture files;
  fs::remove(files.artifact_path());
  CommandHarness app(files.resource_dir(), files.expectations());
  // The blank first source is reported although the model is missing too; the resource error
  // appears only once both sources are acceptable. As no analysis ever succeeds, inspect finds a
  // stale id, while clear still answers ok.
  EXPECT_EQ(app.analyze(" \n", "x = 1"), error_answer(app_errors::SOURCE_A_EMPTY));
  EXPECT_EQ(app.analyze("x = 1", "y = 2"), error_answer(app_errors::RESOURCE_MISSING));
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::STALE_ANALYSIS));
  EXPECT_EQ(app.clear("1"), "ok null");
}

}  // namespace
}  // namespace tessor
