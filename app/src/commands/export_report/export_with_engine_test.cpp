// export_report with a real engine: the report holds the analysis the page
// received and the representation that inspection shows, built once.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/src/commands/dispatch_command.hpp"
#include "app/src/commands/import_source/scratch_directory.hpp"
#include "app/src/model_resources.hpp"
#include "app/src/testing/deployment_fixture.hpp"
#include "shell/host/testing/host_harness.hpp"
#include "shell/host/testing/scripted_dialog_service.hpp"

namespace tessor {
namespace {

using shell::DialogChoice;
using shell::testing::ScriptedDialogService;

constexpr std::chrono::seconds WAIT{10};

class ExportWithEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(harness_.ok()); }

  // The success value of a command; fails the test on any other answer.
  nlohmann::json call(std::string_view command, const nlohmann::json& arguments) {
    const std::optional<shell::Answer> answer = harness_.call(command, arguments.dump(), WAIT);
    EXPECT_TRUE(answer && answer->is_success()) << (answer ? answer->json() : "no answer");
    return answer && answer->is_success() ? nlohmann::json::parse(answer->json()) : nlohmann::json();
  }

  testing::DeploymentFixture files_;
  testing::ScratchDirectory dir_;
  std::shared_ptr<ScriptedDialogService> dialogs_ = std::make_shared<ScriptedDialogService>();
  shell::testing::HostHarness harness_{
      shell::HostBuilder()
          .dialogs(dialogs_)
          .resources(shell::PathResolver::at(files_.resource_dir()))
          .setup([expected = files_.expectations()](shell::Host& host) { load_model_resources(host, expected); })
          .command_handler(&dispatch_command)};
};

TEST_F(ExportWithEngineTest, TheReportHoldsTheAnalysisAndTheCachedRepresentation) {
  const nlohmann::json analysis =
      call("analyze_sources", {{"sourceA", "def f(x):\n    return x\n"}, {"sourceB", "y = 1 + 2\n"}});
  const std::string id = analysis.value("analysis_id", "");
  ASSERT_EQ(id, "1");

  // A cancelled export with the representation still builds and caches it.
  EXPECT_EQ(call("export_report", {{"analysisId", id}, {"includeRepresentation", true}}), false);
  const nlohmann::json inspected = call("inspect_representation", {{"analysisId", id}});

  const std::filesystem::path file = dir_ / "report.json";
  dialogs_->queue_answer(DialogChoice::local_path(file));
  EXPECT_EQ(call("export_report", {{"analysisId", id}, {"includeRepresentation", true}}), true);
  const nlohmann::json report = nlohmann::json::parse(testing::read_file_bytes(file));
  EXPECT_EQ(report["schema_version"], 1);
  EXPECT_EQ(report["analysis"], analysis);
  EXPECT_EQ(report["diagnostics"], inspected);  // diagnostic_ns included: the rebuild ran once
  EXPECT_EQ(report["diagnostics"]["representation"]["first"]["token_ids"].size(), 1024u);
}

}  // namespace
}  // namespace tessor
