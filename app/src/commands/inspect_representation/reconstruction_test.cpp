// Reconstruction of a stored analysis outside the commands: the failures no
// command input can reach, the cache, and the record's JSON form.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/src/commands/inspect_representation/reconstruction.hpp"
#include "app/src/errors/error_table.hpp"
#include "app/src/testing/deployment_fixture.hpp"

namespace tessor {
namespace {

using testing::DeploymentFixture;

// Builds an analysis with the fixed id "7" and an empty cache, so the first reconstruction has to
// do the work. The texts are not checked here, which lets the tests store invalid ones.
StoredAnalysis stored_with(std::string a, std::string b) {
  StoredAnalysis stored;
  stored.record.analysis_id = "7";
  stored.source_a = std::move(a);
  stored.source_b = std::move(b);
  return stored;
}

// Loads a real engine from the fixture's files for each test. `files` is declared before `engine`
// because members are initialised in that order and the engine's initialiser reads from it. The
// assertion in SetUp stops a test from running its body when loading failed.
class Reconstruction : public ::testing::Test {
 protected:
  DeploymentFixture files;
  EngineSlot engine = load_engine_slot(files.models_dir(), files.expectations());
  void SetUp() override { ASSERT_NE(std::get_if<LoadedEngine>(&engine), nullptr); }
};

// Walks through the failures in the order of the stages: input contract, representation step, then
// engine set-up. Each stage must return its own error and leave the optional empty, so that a
// later request can try again.
TEST_F(Reconstruction, FailuresLeaveTheCacheEmpty) {
  const AppError contract{"CABREL_ENGINE_FAILURE", "A source exceeds the supported input contract.",
                          "ENGINE_SOURCE_VALIDATION"};
  struct Case {
    const char* what;
    std::string a, b;
    AppError expected;
  };
  // 65537 bytes is one over the limit. The byte FF never occurs in UTF-8, so the second text is
  // valid for three bytes and then breaks. E2 82 is the start of a three-byte character whose last
  // byte is absent. All three end in the same contract error, whichever side or defect caused it.
  const Case cases[] = {
      {"stored A too long", std::string(65537, 'x'), "x", contract},
      {"stored B not UTF-8", "x", "ok \xFF", contract},
      {"stored A cut inside a character", "x \xE2\x82", "y", contract},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoredAnalysis stored = stored_with(c.a, c.b);
    auto rebuilt = reconstruct_representation(engine, stored);
    ASSERT_FALSE(rebuilt.ok());
    EXPECT_EQ(rebuilt.error(), c.expected);
    EXPECT_FALSE(stored.reconstruction.has_value());
  }

  // An engine without its vocabulary table fails in the representation step.
  EngineSlot without_vocabulary(std::in_place_type<LoadedEngine>, std::move(std::get<LoadedEngine>(engine)));
  // The fixture's engine was moved from to build this slot, so the cases that need a working
  // engine have to run before this point. The slot still holds a LoadedEngine, which takes the
  // call past the engine check and into the representation step.
  std::get<LoadedEngine>(without_vocabulary).vocabulary.reset();
  StoredAnalysis stored = stored_with("x", "y");
  auto rebuilt = reconstruct_representation(without_vocabulary, stored);
  ASSERT_FALSE(rebuilt.ok());
  EXPECT_EQ(rebuilt.error(), (AppError{"CABREL_DIAGNOSTIC_FAILURE",
                                       "The native representation could not be reconstructed.",
                                       "missing_vocabulary"}));
  EXPECT_FALSE(stored.reconstruction.has_value());

  // The set-up's error comes back unchanged.
  const EngineSlot failed = AppError{"CABREL_MODEL_INITIALIZATION",
                                     "The bundled model could not be verified or initialized.", "ENGINE_ARTIFACT"};
  // `stored` is reused here because the previous failure left its cache empty; a filled one would
  // return success without looking at the slot.
  rebuilt = reconstruct_representation(failed, stored);
  ASSERT_FALSE(rebuilt.ok());
  EXPECT_EQ(rebuilt.error(), std::get<AppError>(failed));
}

// Fills the cache once, then changes everything a rebuild would depend on and expects the same
// record back.
TEST_F(Reconstruction, FilledCacheIsNeverRebuilt) {
  StoredAnalysis stored = stored_with("def f(x):\n  return x\n", "x");
  ASSERT_TRUE(reconstruct_representation(engine, stored).ok());
  ASSERT_TRUE(stored.reconstruction.has_value());
  // A copy, not a reference, so a replaced cache would show up in the final comparison. Equality
  // covers diagnostic_ns as well, so the stored timing has to survive too.
  const ReconstructionRecord first = *stored.reconstruction;
  EXPECT_EQ(first.analysis_id, "7");
  EXPECT_LT(first.diagnostic_ns, std::uint64_t{1} << 53);

  // Even against a failed engine and changed texts, the cached record stands.
  stored.source_a = "changed";
  const EngineSlot failed = app_errors::RESOURCE_MISSING;
  ASSERT_TRUE(reconstruct_representation(failed, stored).ok());
  EXPECT_EQ(*stored.reconstruction, first);
}

// With four retained tokens, the zero at index 2 lies inside the retained range and makes the view
// fail.
TEST(SequenceView, PadIdAmongRetainedTokensIsInternal) {
  TokenRepresentation sequence;
  sequence.token_count = 4;
  sequence.token_ids = {2, 3, 0, 2};
  auto view = build_sequence_view(sequence);
  ASSERT_FALSE(view.ok());
  EXPECT_EQ(view.error(), app_errors::INTERNAL);

  // Past the retained ids the view pads with zeros whatever the input holds.
  sequence.token_ids = {2, 1, 1, 3, 9, 9};
  // The count is still four, so 2, 1, 1, 3 are kept and both nines are dropped: index 3 holds 3
  // and index 4 holds 0. The two ones are the unknown ids that are counted.
  auto padded = build_sequence_view(sequence);
  ASSERT_TRUE(padded.ok());
  EXPECT_EQ(padded.value().token_ids[3], 3);
  EXPECT_EQ(padded.value().token_ids[4], 0);
  EXPECT_EQ(padded.value().unknown_tokens, 2u);
  EXPECT_EQ(padded.value().valid_windows, 2u);
}

// Builds the record by hand, since the rebuild only produces the sequence kind. The exact text
// comparison pins key order, the escaping of the quotes in the first description, and the two
// forms of a value: 0.5 as a number, infinity as null.
TEST(ReconstructionRecordJson, HandcraftedKindIsWrittenInFull) {
  ReconstructionRecord record;
  record.schema_version = 1;
  record.analysis_id = "4";
  record.reconstruction = CANONICAL_RECONSTRUCTION;
  record.diagnostic_ns = 1200;
  HandcraftedRepresentation handcrafted;
  handcrafted.representation = "token_statistics";
  handcrafted.features = {{"f1", "Lines", "Line count \"ratio\"", "ratio", "higher_similar", 0.5},
                          {"f2", "Depth", "Nesting", "abs_diff", "lower_similar",
                           std::numeric_limits<double>::infinity()}};
  handcrafted.payload_bytes = 16;
  record.representation = handcrafted;
  JsonWriter writer;
  serialize_reconstruction_record(record, writer);
  JsonDocument document = writer.finish();
  ASSERT_TRUE(document.ok());
  EXPECT_EQ(document.text(),
            R"({"schema_version":1,"analysis_id":"4","reconstruction":"canonical_reconstruction","diagnostic_ns":1200,)"
            R"("representation":{"kind":"handcrafted","representation":"token_statistics","features":[)"
            R"({"id":"f1","name":"Lines","description":"Line count \"ratio\"","operation":"ratio",)"
            R"("orientation":"higher_similar","value":0.5},)"
            R"({"id":"f2","name":"Depth","description":"Nesting","operation":"abs_diff",)"
            R"("orientation":"lower_similar","value":null}],"payload_bytes":16}})");
}

}  // namespace
}  // namespace tessor
