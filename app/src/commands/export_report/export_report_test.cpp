// export_report driven through the command handler: the scripted dialog
// answers as a user would, everything after it is real files.

#include "app/src/commands/export_report/export_report.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/src/commands/dispatch_command.hpp"
#include "app/src/commands/export_report/report_fixture.hpp"
#include "app/src/commands/import_source/scratch_directory.hpp"
#include "app/src/errors/error_table.hpp"
#include "shell/host/testing/host_harness.hpp"
#include "shell/host/testing/scripted_dialog_service.hpp"

namespace tessor {
namespace {

using shell::DialogChoice;
using shell::testing::DialogKind;
using shell::testing::DialogRecord;
using shell::testing::ScriptedDialogService;
using testing::read_file_bytes;
using testing::ScratchDirectory;

// Bounds each wait for an answer or a dialog request, so a stuck command fails its test instead of
// hanging it.
constexpr std::chrono::seconds WAIT{10};

// Expected report bytes from the source tree. Tests compare them byte for byte, so a change of
// layout, key order or schema version in the report needs new golden files.
std::string golden(const char* name) {
  return read_file_bytes(std::string(TESSOR_SOURCE_DIR) + "/app/src/commands/export_report/testdata/" + name);
}

// An answer as readable text: "ok " or "error " and its JSON.
std::string answer_text(const std::optional<shell::Answer>& answer) {
  // Matches neither prefix, so a timeout fails a comparison with readable text.
  if (!answer) return "no answer";
  return (answer->is_success() ? "ok " : "error ") + answer->json();
}

// The id is inserted without escaping, so it must not contain quotes or backslashes.
std::string export_arguments(std::string_view id, bool include_representation) {
  return std::string(R"({"analysisId":")") + std::string(id) + R"(","includeRepresentation":)" +
         (include_representation ? "true" : "false") + "}";
}

// One application with a stored analysis "7" (no engine: its set-up failed),
// a scripted dialog and a scratch directory for the reports.
class ExportReportTest : public ::testing::Test {
 protected:
  // By default a dialog with no queued answer ends with nothing chosen, which the command treats
  // as a cancel. A derived fixture can make it wait instead.
  explicit ExportReportTest(ScriptedDialogService::WhenUnscripted when_unscripted =
                                ScriptedDialogService::WhenUnscripted::answer_nothing)
      : state_(std::make_shared<AppState>(EngineSlot(app_errors::RESOURCE_MISSING))),
        dialogs_(std::make_shared<ScriptedDialogService>(when_unscripted)),
        harness_(shell::HostBuilder()
                     .dialogs(dialogs_)
                     .setup([state = state_](shell::Host& host) { host.state().manage(state); })
                     .command_handler(&dispatch_command)) {}

  void SetUp() override { ASSERT_TRUE(harness_.ok()); }
  // Runs before the members are destroyed, so the dialogs are closed while the harness still
  // exists.
  void TearDown() override { dialogs_->close(); }

  // Fills the store directly, because without an engine no command could produce an analysis. With
  // the cached reconstruction an export can include the representation; without it the rebuild
  // fails with RESOURCE_MISSING.
  void store_analysis(bool with_cached_reconstruction) {
    auto locked = try_lock_store(*state_);
    ASSERT_TRUE(locked.ok());
    StoredAnalysis stored{testing::fixed_analysis_record(), "a = 1\n", "b = 2\n", std::nullopt};
    if (with_cached_reconstruction) stored.reconstruction = testing::fixed_reconstruction();
    locked.value()->current = std::move(stored);
  }

  // Returns a copy and gives the lock up again, so the next command is not blocked. Calling it
  // while the test itself holds the lock fails the expectation.
  std::optional<StoredAnalysis> stored() {
    auto locked = try_lock_store(*state_);
    EXPECT_TRUE(locked.ok());
    return locked ? locked.value()->current : std::nullopt;
  }

  // Blocks until the answer arrives, so the dialog's answer must be queued before the call.
  std::string export_report(std::string_view id, bool include_representation) {
    return answer_text(harness_.call("export_report", export_arguments(id, include_representation), WAIT));
  }

  // Uses the same form as answer_text, so an expected error compares directly with an export's
  // answer.
  static std::string error_answer(const AppError& error) { return "error " + app_error_json(error); }

  // The order of these members matters: harness_ is built from state_ and dialogs_, so both must
  // be declared before it, and it is destroyed before they are.
  std::shared_ptr<AppState> state_;
  std::shared_ptr<ScriptedDialogService> dialogs_;
  shell::testing::HostHarness harness_;
  ScratchDirectory dir_;
};

// The reconstruction is cached before either case runs, so the first case also shows that a cached
// representation stays out of a report that did not ask for it.
TEST_F(ExportReportTest, SavesTheGoldenReportToTheChosenFile) {
  store_analysis(/*with_cached_reconstruction=*/true);
  struct Case {
    bool include_representation;
    const char* golden;
  };
  for (const Case& c : {Case{false, "report_without_representation.json"},
                        Case{true, "report_with_representation.json"}}) {
    SCOPED_TRACE(c.golden);
    const std::filesystem::path file = dir_ / c.golden;
    dialogs_->queue_answer(DialogChoice::local_path(file));
    EXPECT_EQ(export_report("7", c.include_representation), "ok true");
    EXPECT_EQ(read_file_bytes(file), golden(c.golden));
  }
  // One dialog per export, and its filter and proposed name do not depend on the representation
  // flag.
  const DialogRecord save{DialogKind::save, {{"JSON report", {"json"}}}, "tessor-analysis.json"};
  EXPECT_EQ(dialogs_->requests(), (std::vector<DialogRecord>{save, save}));
}

TEST_F(ExportReportTest, CancellingAnswersFalseAndCreatesNoFile) {
  store_analysis(/*with_cached_reconstruction=*/true);
  for (const bool include_representation : {false, true}) {
    EXPECT_EQ(export_report("7", include_representation), "ok false");
  }
  EXPECT_EQ(dir_.entry_count(), 0u);
  // Two loop passes, two unanswered dialogs: both exports got as far as the dialog rather than
  // failing earlier.
  EXPECT_EQ(dialogs_->unscripted(), 2u);
  const std::optional<StoredAnalysis> kept = stored();
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->record, testing::fixed_analysis_record());
  EXPECT_EQ(kept->reconstruction, testing::fixed_reconstruction());
}

TEST_F(ExportReportTest, AnExistingFileIsNeverOverwritten) {
  store_analysis(false);
  const std::filesystem::path existing = dir_.write("existing.json", "someone else's bytes\n");
  dialogs_->queue_answer(DialogChoice::local_path(existing));
  EXPECT_EQ(export_report("7", false), error_answer(export_errors::EXISTS));
  EXPECT_EQ(read_file_bytes(existing), "someone else's bytes\n");

  // The same new name twice: saved, then refused, the first report intact.
  const std::filesystem::path fresh = dir_ / "fresh.json";
  // Each export consumes one queued answer, so the same path is queued twice.
  dialogs_->queue_answer(DialogChoice::local_path(fresh));
  dialogs_->queue_answer(DialogChoice::local_path(fresh));
  EXPECT_EQ(export_report("7", false), "ok true");
  EXPECT_EQ(export_report("7", false), error_answer(export_errors::EXISTS));
  EXPECT_EQ(read_file_bytes(fresh), golden("report_without_representation.json"));
}

// The sftp location and the relative path are refused as destinations and answer PATH. The other
// two are absolute paths whose parent cannot hold a file, so they fail only when the file is
// created.
TEST_F(ExportReportTest, UnusableDestinationsAnswerTheirErrors) {
  store_analysis(false);
  const std::filesystem::path plain_file = dir_.write("plain.txt", "x");
  struct Case {
    const char* name;
    DialogChoice choice;
    AppError expected;
  };
  const Case cases[] = {
      {"not a local path", DialogChoice::other_location("sftp://host/reports/r.json"), export_errors::PATH},
      {"relative path", DialogChoice::local_path("reports/r.json"), export_errors::PATH},
      {"parent missing", DialogChoice::local_path(dir_ / "missing" / "r.json"), export_errors::CREATE_FAILED},
      {"parent is a file", DialogChoice::local_path(plain_file / "r.json"), export_errors::CREATE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->queue_answer(c.choice);
    EXPECT_EQ(export_report("7", false), error_answer(c.expected));
  }
  EXPECT_EQ(dir_.entry_count(), 1u);  // only plain.txt
}

// The directory can be read and entered but not written, so creating the file is the step that
// fails.
TEST_F(ExportReportTest, ADirectoryWithoutWritePermissionAnswersCreateFailed) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
  store_analysis(false);
  const std::filesystem::path locked = dir_ / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  dialogs_->queue_answer(DialogChoice::local_path(locked / "r.json"));
  EXPECT_EQ(export_report("7", false), error_answer(export_errors::CREATE_FAILED));
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// These failures all arise while the report's contents are copied, before show_save is reached;
// the empty request list at the end confirms it.
TEST_F(ExportReportTest, StoreAndReconstructionFailuresAnswerBeforeAnyDialog) {
  struct Case {
    const char* name;
    const char* id;
    bool include_representation;
    AppError expected;
  };
  store_analysis(/*with_cached_reconstruction=*/false);
  const Case stored_cases[] = {
      {"different id", "6", false, app_errors::STALE_ANALYSIS},
      {"id with a trailing space", "7 ", false, app_errors::STALE_ANALYSIS},
      // The engine did not load, so the reconstruction answers the set-up's error.
      {"reconstruction fails", "7", true, app_errors::RESOURCE_MISSING},
  };
  for (const Case& c : stored_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(export_report(c.id, c.include_representation), error_answer(c.expected));
  }
  {
    // The lock held here makes the command's own try_lock_store fail, which answers BUSY instead
    // of waiting. The block's end releases it for the checks below.
    auto held = try_lock_store(*state_);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(export_report("7", false), error_answer(app_errors::BUSY));
  }
  // The failed rebuild must leave the analysis in place and cache nothing.
  ASSERT_TRUE(stored().has_value());
  EXPECT_FALSE(stored()->reconstruction.has_value());

  // An id that was valid a moment ago answers the same once the store is empty as a wrong id does.
  ASSERT_EQ(answer_text(harness_.call("clear_analysis", R"({"analysisId":"7"})", WAIT)), "ok null");
  EXPECT_EQ(export_report("7", false), error_answer(app_errors::STALE_ANALYSIS));

  // Kept last, because a poisoned store answers INTERNAL before the id is even looked at.
  try {
    [[maybe_unused]] auto held = try_lock_store(*state_);
    throw 1;  // unwinding with the lock held poisons the store
  } catch (int) {
  }
  EXPECT_EQ(export_report("7", false), error_answer(app_errors::INTERNAL));
  EXPECT_TRUE(dialogs_->requests().empty());
}

// Covers a string for the bool, a number for the id and a missing key. Each is rejected in
// export_report_entry, before a task starts.
TEST_F(ExportReportTest, ArgumentsOfTheWrongTypeAreRefusedByTheShell) {
  store_analysis(false);
  for (const char* arguments : {R"({"analysisId":"7","includeRepresentation":"yes"})", R"({"analysisId":7,"includeRepresentation":false})",
                                R"({"analysisId":"7"})"}) {
    SCOPED_TRACE(arguments);
    std::optional<shell::Answer> answer = harness_.call("export_report", arguments, WAIT);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->is_success());
    // The shell's text is a JSON string and starts with a quote; a JSON object would start with a
    // brace.
    EXPECT_EQ(answer->json().front(), '"') << "the shell's own error text, not an error record";
  }
  EXPECT_TRUE(dialogs_->requests().empty());
}

// Here a dialog without a queued answer stays open, which lets a test act in the middle of an
// export.
class ExportWhileDialogOpenTest : public ExportReportTest {
 protected:
  ExportWhileDialogOpenTest() : ExportReportTest(ScriptedDialogService::WhenUnscripted::wait) {}
};

TEST_F(ExportWhileDialogOpenTest, TheStoreIsFreeWhileTheDialogIsOpenAndTheReportKeepsItsCopy) {
  store_analysis(false);
  // Unlike call, send does not wait for the answer; the id collects it later.
  const shell::CallId call = harness_.send("export_report", export_arguments("7", false));
  // Once the dialog has been requested, the copies are made and the lock is released, so the clear
  // below cannot race with them.
  ASSERT_TRUE(dialogs_->wait_for_requests(1, WAIT));

  // Another command takes the store and drops the analysis meanwhile.
  ASSERT_EQ(answer_text(harness_.call("clear_analysis", R"({"analysisId":"7"})", WAIT)), "ok null");
  EXPECT_FALSE(stored().has_value());

  const std::filesystem::path file = dir_ / "report.json";
  // Only this answer lets the export go on. The store is empty by now, so the golden bytes can
  // only come from the task's copies.
  dialogs_->queue_answer(DialogChoice::local_path(file));
  EXPECT_EQ(answer_text(harness_.wait_for(call, WAIT)), "ok true");
  EXPECT_EQ(read_file_bytes(file), golden("report_without_representation.json"));
}

}  // namespace
}  // namespace tessor
