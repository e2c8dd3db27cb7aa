// The commands as the page calls them: JSON text in, whole answers out,
// through the real host, its argument decoding and its blocking pool.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <limits>
#include <string>
#include <vector>

#include "app/src/errors/error_table.hpp"
#include "app/src/testing/command_harness.hpp"
#include "app/src/testing/deployment_fixture.hpp"
#include "inference/pipeline/analyze_source_pair.hpp"
#include "shell/host/shell_errors.hpp"
#include "shell/host/testing/scripted_dialog_service.hpp"

namespace tessor {
namespace {

using testing::CommandHarness;
using testing::DeploymentFixture;
using testing::error_answer;
using ordered = nlohmann::ordered_json;

// The JSON of a successful answer; fails the test on an error answer.
ordered success_json(const std::string& answer) {
  // A fatal ASSERT is not possible in a function that returns a value. On an error answer the
  // failure is recorded here, and the parse then throws on the leftover text beginning with "or".
  EXPECT_EQ(answer.substr(0, 3), "ok ") << answer;
  return answer.size() > 3 ? ordered::parse(answer.substr(3)) : ordered();
}

// ordered_json keeps keys in the order they were written, so comparing this list checks order as
// well as presence. Plain nlohmann::json would sort them and hide a wrong order.
std::vector<std::string> keys_of(const ordered& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

std::string analysis_id_of(const std::string& answer) {
  return success_json(answer).at("analysis_id").get<std::string>();
}

// `count` identifier tokens.
std::string identifiers(std::size_t count) {
  // identifiers(3) gives "x x x ", which is three tokens.
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "x ";
  return text;
}

class Commands : public ::testing::Test {
 protected:
  // Must be declared before the harness: members are initialised in declaration order, and the
  // harness is built from the paths and expectations of this fixture.
  DeploymentFixture files;
  CommandHarness app{files.resource_dir(), files.expectations()};
};

// Source A gives eight tokens and source B five; the inspection test lists their ids, so a change
// here has to be carried over there.
const std::string SOURCE_A = "def f(x):\n    return x\n";
const std::string SOURCE_B = "y = 1 + 2\n";

TEST_F(Commands, AnalysisRecordHasItsKeysInOrderAndTheEnginesValues) {
  const std::string answer = app.analyze(SOURCE_A, SOURCE_B);
  const ordered record = success_json(answer);
  EXPECT_EQ(keys_of(record), (std::vector<std::string>{"schema_version", "analysis_id", "deployment", "prediction",
                                                       "timings_ns", "source_a_bytes", "source_b_bytes"}));
  EXPECT_EQ(record["schema_version"], 1);
  EXPECT_EQ(record["analysis_id"], "1");
  // The deployment is the very record engine_info answers, byte for byte.
  const std::string deployment = app.call("engine_info").substr(3);
  // Searched as raw text, not as parsed JSON, so that spacing, number format and key order are
  // compared too.
  EXPECT_NE(answer.find(R"("analysis_id":"1","deployment":)" + deployment + R"(,"prediction":{"score":)"),
            std::string::npos)
      << answer;

  // A second engine, loaded from the same model files, scores the pair directly. That gives the
  // expected values without going through the command under test.
  auto slot = load_engine_slot(files.models_dir(), files.expectations());
  ASSERT_NE(std::get_if<LoadedEngine>(&slot), nullptr);
  AnalysisOutcome outcome = analyze_source_pair(std::get<LoadedEngine>(slot), SOURCE_A, SOURCE_B);
  ASSERT_TRUE(outcome.result.ok());
  const PairScore& expected = outcome.result.value();

  const ordered& prediction = record["prediction"];
  EXPECT_EQ(keys_of(prediction), (std::vector<std::string>{"score", "logit", "threshold", "class_id",
                                                           "signed_margin", "parity_tolerance"}));
  // Exact equality is meant: it holds only if both engine runs give the same bits and the JSON
  // digits read back as the same double.
  EXPECT_EQ(prediction["score"].get<double>(), expected.score);
  // The logit is a float, and the answer must carry its widened value. 0.1f widens to about
  // 0.100000001490, so printing the short form "0.1" would read back as a different double.
  EXPECT_EQ(prediction["logit"].get<double>(), static_cast<double>(expected.logit));
  EXPECT_EQ(prediction["threshold"].get<double>(), 0.625);
  EXPECT_EQ(prediction["class_id"], expected.score >= 0.625 ? 1 : 0);
  EXPECT_EQ(prediction["signed_margin"].get<double>(), expected.score - 0.625);
  EXPECT_EQ(prediction["parity_tolerance"].get<double>(), 1e-5);

  const ordered& timings = record["timings_ns"];
  EXPECT_EQ(keys_of(timings), (std::vector<std::string>{"validate", "represent", "infer", "total"}));
  EXPECT_LE(timings["validate"].get<std::uint64_t>() + timings["represent"].get<std::uint64_t>() +
                timings["infer"].get<std::uint64_t>(),
            timings["total"].get<std::uint64_t>());
  EXPECT_EQ(record["source_a_bytes"], SOURCE_A.size());
  EXPECT_EQ(record["source_b_bytes"], SOURCE_B.size());

  // Sizes are UTF-8 bytes.
  EXPECT_EQ(success_json(app.analyze("\xC3\xA9", "x"))["source_a_bytes"], 2);
}

TEST_F(Commands, SourceChecksAnswerInOrder) {
  struct Case {
    std::string a, b;
    AppError expected;
  };
  // In several pairs more than one rule is broken, and only the first in order may answer. 65,537
  // bytes in A with an empty B give A's size error, and 65,537 spaces in B count as too large, not
  // as empty.
  const Case cases[] = {
      {"", "", app_errors::SOURCE_A_EMPTY},
      {std::string(65537, 'x'), "", app_errors::SOURCE_A_TOO_LARGE},
      {std::string(70000, ' '), "x", app_errors::SOURCE_A_TOO_LARGE},
      {"\t\n\xC2\xA0\xE3\x80\x80", "x", app_errors::SOURCE_A_EMPTY},
      {"x", std::string(65537, ' '), app_errors::SOURCE_B_TOO_LARGE},
      {"x", " \r\n", app_errors::SOURCE_B_EMPTY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.size() << " / " << c.b.size() << " bytes");
    EXPECT_EQ(app.analyze(c.a, c.b), error_answer(c.expected));
  }
  // The limit itself and a zero-width space are content.
  EXPECT_EQ(success_json(app.analyze(std::string(65535, ' ') + "x", "\xE2\x80\x8B"))["source_a_bytes"], 65536);
}

TEST_F(Commands, IdsCountSuccessfulAnalysesOnly) {
  EXPECT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  // A refused analysis uses up no id: the counter stays at 1, so the next success is "2". Clearing
  // does not turn it back either.
  EXPECT_EQ(app.analyze("", SOURCE_B), error_answer(app_errors::SOURCE_A_EMPTY));
  EXPECT_EQ(app.clear("1"), "ok null");
  EXPECT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "2");
  EXPECT_EQ(app.analyze(SOURCE_A, std::string(65537, 'x')), error_answer(app_errors::SOURCE_B_TOO_LARGE));
  EXPECT_EQ(app.clear("2"), "ok null");
  EXPECT_EQ(app.clear("2"), "ok null");
  EXPECT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "3");
}

TEST_F(Commands, FailedAnalysisEmptiesTheStore) {
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  ASSERT_EQ(success_json(app.inspect("1"))["analysis_id"], "1");
  // Only source B is at fault, yet the earlier analysis goes as well, because the store is emptied
  // before either source is checked.
  EXPECT_EQ(app.analyze(SOURCE_A, "   "), error_answer(app_errors::SOURCE_B_EMPTY));
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::STALE_ANALYSIS));
  EXPECT_EQ(app.clear("1"), "ok null");
}

TEST_F(Commands, ExhaustedIdsAnswerInternalAndLeaveTheStoreEmpty) {
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  {
    // The inner scope gives the lock back before the next command. Commands only try the lock, so
    // one sent while the test held it would be refused instead of waiting.
    auto lock = try_lock_store(app.state());
    ASSERT_TRUE(lock.ok());
    // One below the maximum, so one more analysis succeeds and takes the maximum itself as its id.
    // Only the analysis after that has no number left.
    lock.value()->last_analysis_id = std::numeric_limits<std::uint64_t>::max() - 1;
  }
  EXPECT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "18446744073709551615");
  EXPECT_EQ(app.analyze(SOURCE_A, SOURCE_B), error_answer(app_errors::INTERNAL));
  // The analysis with the last id was stored, but the refused one emptied the store before it
  // found the counter exhausted.
  EXPECT_EQ(app.inspect("18446744073709551615"), error_answer(app_errors::STALE_ANALYSIS));
  auto lock = try_lock_store(app.state());
  ASSERT_TRUE(lock.ok());
  EXPECT_EQ(lock.value()->last_analysis_id, std::numeric_limits<std::uint64_t>::max());
}

TEST(CommandsEngineFailure, ModelThatOverflowsAnswersEngineFailureAndEmptiesTheStore) {
  // Finite values whose products overflow binary32 inside the encoder.
  DeploymentFixture files([](CnnModel& model) {
    // 3e38 lies just under the float limit of about 3.4e38. Each weight is therefore finite, while
    // a single product of two of them already overflows.
    for (float& v : model.embedding()) v = 3e38f;
    // Row 0 goes back to zero because 0 is the id that fills unused positions; padding then adds
    // nothing that could overflow.
    for (std::size_t d = 0; d < CnnModel::EMBEDDING_WIDTH; ++d) model.parameters[CnnModel::embedding_index(0, d)] = 0;
    for (float& w : model.conv_weight()) w = 3e38f;
  });
  CommandHarness app(files.resource_dir(), files.expectations());
  // Fewer than three tokens each: no window, zero embeddings, nothing overflows.
  ASSERT_EQ(analysis_id_of(app.analyze("x", "y")), "1");
  // "x = 1" has three tokens, just enough for one window of width 3, so the convolution meets the
  // huge values.
  EXPECT_EQ(app.analyze("x = 1", "y"), R"(error {"code":"CABREL_ENGINE_FAILURE","message":)"
                                       R"("Native model execution failed.","upstream_code":"ENGINE_INFERENCE"})");
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::STALE_ANALYSIS));
  // The failed run took no id, and the same engine goes on to serve the next request.
  EXPECT_EQ(analysis_id_of(app.analyze("x", "y")), "2");
}

TEST_F(Commands, ClearDropsOnlyTheMatchingAnalysis) {
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  // Ids are compared as text. "01" and "1 " could both be read as the number 1, yet neither may
  // drop analysis "1".
  for (const char* other : {"", "2", "1 ", "01"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(app.clear(other), "ok null");
    EXPECT_EQ(success_json(app.inspect("1"))["analysis_id"], "1");
  }
  EXPECT_EQ(app.clear("1"), "ok null");
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::STALE_ANALYSIS));
}

TEST_F(Commands, ArgumentsAreDecodedByTheShellBeforeAnyLock) {
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  // The texts are the shell's own; the commands only pass them on.
  const auto mistyped = [](const char* command, const char* key, const char* found) {
    return "error " +
           shell::Answer::error_message(
               shell::invalid_argument_message(command, key, std::string("expected a string, found ") + found))
               .json();
  };
  const auto missing = [](const char* command, const char* key) {
    return "error " +
           shell::Answer::error_message(shell::invalid_argument_message(command, key, "missing required key")).json();
  };
  // sourceB is blank as well, but the type error of sourceA, which is decoded first, is the one
  // answered.
  EXPECT_EQ(app.call("analyze_sources", R"({"sourceA":5,"sourceB":""})"),
            mistyped("analyze_sources", "sourceA", "an integer"));
  // sourceA is blank here, yet the missing sourceB is reported, since both arguments are decoded
  // before either text is checked.
  EXPECT_EQ(app.call("analyze_sources", R"({"sourceA":""})"), missing("analyze_sources", "sourceB"));
  EXPECT_EQ(app.call("analyze_sources", R"({"sourceA":"x","sourceB":null})"),
            mistyped("analyze_sources", "sourceB", "null"));
  EXPECT_EQ(app.call("inspect_representation", R"({"analysisId":1})"),
            mistyped("inspect_representation", "analysisId", "an integer"));
  EXPECT_EQ(app.call("clear_analysis", "{}"), missing("clear_analysis", "analysisId"));
  // The helpers above build their texts with the shell's own functions. Spelling one message out
  // in full pins the actual wording too.
  EXPECT_EQ(missing("clear_analysis", "analysisId"),
            "error \"invalid args `analysisId` for command `clear_analysis`: missing required key\"");
  // None of these reached the store: the analysis is still there.
  EXPECT_EQ(success_json(app.inspect("1"))["analysis_id"], "1");
}

// Each open dialog keeps one pool thread waiting for the user; the pool
// grows, so an analysis still answers at once.
TEST(CommandsWhileDialogsWait, AnalysisAndInfoAnswerWithEveryFirstThreadInADialog) {
  constexpr std::size_t DIALOGS = 6;
  DeploymentFixture files;
  auto dialogs = std::make_shared<shell::testing::ScriptedDialogService>(
      shell::testing::ScriptedDialogService::WhenUnscripted::wait);
  testing::HarnessOptions options;
  options.dialogs = dialogs;
  CommandHarness app(files.resource_dir(), files.expectations(), std::move(options));
  std::vector<shell::CallId> imports;
  // Sent without waiting for the answer, since each import stays open until its dialog ends.
  for (std::size_t i = 0; i < DIALOGS; ++i) imports.push_back(app.send("import_source"));
  // Makes sure that all six dialogs are really open before the analysis is sent. Otherwise the
  // analysis could slip in on a thread not yet taken, and the test would prove nothing.
  ASSERT_TRUE(dialogs->wait_for_requests(DIALOGS, std::chrono::seconds(10)));
  EXPECT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  EXPECT_EQ(success_json(app.call("engine_info"))["experiment_id"], "E10");
  EXPECT_EQ(app.clear("1"), "ok null");
  // Ends the waiting dialogs, so that the imports can finish and be collected below; each is
  // expected to answer null.
  dialogs->close();
  for (const shell::CallId call : imports) EXPECT_EQ(app.wait_for(call), "ok null");
}

TEST_F(Commands, OnlyExactNamesAreHandled) {
  // Near misses in case, trailing space, prefix and camel case, and the empty name: none may be
  // matched loosely.
  for (const char* name : {"Engine_info", "ENGINE_INFO", "engine_info ", "engine", "analyzeSources", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(app.call(name), "error \"unknown command `" + std::string(name) + "`\"");
  }
}

TEST_F(Commands, InspectionShowsBothSequencesAndIsServedFromTheCache) {
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  const std::string first = app.inspect("1");
  const ordered record = success_json(first);
  EXPECT_EQ(keys_of(record), (std::vector<std::string>{"schema_version", "analysis_id", "reconstruction",
                                                       "diagnostic_ns", "representation"}));
  EXPECT_EQ(record["schema_version"], 1);
  EXPECT_EQ(record["reconstruction"], "canonical_reconstruction");
  const ordered& representation = record["representation"];
  EXPECT_EQ(keys_of(representation), (std::vector<std::string>{"kind", "vocabulary_digest", "sequence_length",
                                                               "kernel_width", "first", "second", "payload_bytes"}));
  EXPECT_EQ(representation["kind"], "sequence_pair");
  EXPECT_EQ(representation["vocabulary_digest"], hex_encode_digest(files.vocabulary_digest));
  EXPECT_EQ(representation["sequence_length"], 1024);
  EXPECT_EQ(representation["kernel_width"], 3);
  // Two sequences of 1024 ids in 2048 bytes come to one byte per id.
  EXPECT_EQ(representation["payload_bytes"], 2048);

  // The ids follow the fixture's vocabulary. The names f, x and y share id 2, the numbers 1 and 2
  // share id 9, and the unknown "+" becomes id 1, which gives the second side its count of one.
  struct Expected {
    const char* side;
    std::vector<int> ids;
    std::uint64_t unknown;
  };
  // def f ( x ) : return x  /  y = 1 + 2 with "+" unknown to the vocabulary.
  const Expected sides[] = {{"first", {7, 2, 3, 2, 4, 6, 8, 2}, 0}, {"second", {2, 5, 9, 1, 9}, 1}};
  for (const Expected& side : sides) {
    SCOPED_TRACE(side.side);
    const ordered& view = representation[side.side];
    EXPECT_EQ(keys_of(view), (std::vector<std::string>{"token_ids", "retained_tokens", "padding_tokens",
                                                       "unknown_tokens", "valid_window_mask", "valid_windows",
                                                       "truncated"}));
    std::vector<int> ids = side.ids;
    // Pads the expected ids with zeros to the full sequence length, as the answer does.
    ids.resize(1024, 0);
    EXPECT_EQ(view["token_ids"].get<std::vector<int>>(), ids);
    EXPECT_EQ(view["retained_tokens"], side.ids.size());
    EXPECT_EQ(view["padding_tokens"], 1024 - side.ids.size());
    EXPECT_EQ(view["unknown_tokens"], side.unknown);
    // A sequence of 1024 positions has 1024 - 3 + 1 = 1022 windows of width 3.
    std::vector<bool> mask(1022, false);
    // Window j covers tokens j to j + 2, so eight tokens make windows 0 to 5 valid. Adding to j,
    // instead of subtracting from the unsigned size, keeps the test from wrapping on a short
    // sequence.
    for (std::size_t j = 0; j + 2 < side.ids.size(); ++j) mask[j] = true;
    EXPECT_EQ(view["valid_window_mask"].get<std::vector<bool>>(), mask);
    EXPECT_EQ(view["valid_windows"], side.ids.size() - 2);
    EXPECT_EQ(view["truncated"], false);
  }
  // Served again from the cache: the same bytes, diagnostic_ns included.
  EXPECT_EQ(app.inspect("1"), first);
}

TEST_F(Commands, InspectionCountsTruncationAndWindows) {
  struct Case {
    std::size_t tokens;
    std::uint64_t retained, valid_windows;
    bool truncated;
  };
  // The counts sit on the edges: two tokens make no window and three make the first, while 1024
  // fill the sequence without truncation and 1025 are the first to be cut.
  const Case cases[] = {{0, 0, 0, false},          {2, 2, 0, false},           {3, 3, 1, false},
                        {1024, 1024, 1022, false}, {1025, 1024, 1020, true}, {5000, 1024, 1020, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tokens);
    // A lone comment yields no tokens but is not blank. An empty string would be refused by the
    // source check before reaching the engine.
    const std::string source = c.tokens == 0 ? "# nothing but a comment\n" : identifiers(c.tokens);
    const std::string id = analysis_id_of(app.analyze(source, "x"));
    const ordered view = success_json(app.inspect(id))["representation"]["first"];
    EXPECT_EQ(view["retained_tokens"], c.retained);
    EXPECT_EQ(view["padding_tokens"], 1024 - c.retained);
    EXPECT_EQ(view["valid_windows"], c.valid_windows);
    EXPECT_EQ(view["truncated"], c.truncated);
    const auto ids = view["token_ids"].get<std::vector<int>>();
    const auto mask = view["valid_window_mask"].get<std::vector<bool>>();
    // The sizes are asserted fatally because the loops below index up to 1023 and 1021.
    ASSERT_EQ(ids.size(), 1024u);
    ASSERT_EQ(mask.size(), 1022u);
    for (std::size_t j = 0; j < 1024; ++j) ASSERT_EQ(ids[j], j < c.retained ? 2 : 0) << j;
    std::size_t true_windows = 0;
    for (std::size_t j = 0; j < 1022; ++j) {
      // After truncation, windows 510 and 511 must be invalid. They cover positions 510 to 512 and
      // 511 to 513, the only two that span the border between 511 and 512, which leaves 1022 - 2 =
      // 1020. Without truncation a window counts when its three tokens all exist.
      const bool expected = c.truncated ? (j != 510 && j != 511) : j + 3 <= c.tokens;
      ASSERT_EQ(mask[j], expected) << j;
      true_windows += mask[j] ? 1 : 0;
    }
    EXPECT_EQ(true_windows, c.valid_windows);
  }
}

TEST_F(Commands, InspectionOfAnotherIdIsStale) {
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::STALE_ANALYSIS));  // nothing stored yet
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_A, SOURCE_B)), "1");
  // The second analysis replaces the first, as the store keeps one at a time, so id "1" turns
  // stale without having been cleared.
  ASSERT_EQ(analysis_id_of(app.analyze(SOURCE_B, SOURCE_A)), "2");
  // "1" was valid a moment ago, "3" has not been given out, and "02" equals 2 only as a number.
  for (const char* stale : {"1", "", "3", "02"}) {
    SCOPED_TRACE(stale);
    EXPECT_EQ(app.inspect(stale), error_answer(app_errors::STALE_ANALYSIS));
  }
  EXPECT_EQ(success_json(app.inspect("2"))["analysis_id"], "2");
}

}  // namespace
}  // namespace tessor
