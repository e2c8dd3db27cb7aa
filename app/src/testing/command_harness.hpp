#pragma once
// The application as the window runs it, without a window: a real host with
// the set-up hook and the command handler registered, its real blocking pool,
// and the test's thread as the main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/src/app_state.hpp"
#include "app/src/commands/dispatch_command.hpp"
#include "app/src/model_resources.hpp"
#include "shell/host/testing/host_harness.hpp"

namespace tessor::testing {

struct HarnessOptions {
  std::size_t blocking_threads = 4;
  // Runs before the real handler; answers what it handles.
  shell::CommandHandler extra_handler;
  // The dialog plug-in; none when null.
  std::shared_ptr<shell::DialogService> dialogs;
};

class CommandHarness {
 public:
  CommandHarness(shell::PathResolver resources, ResourceExpectations expected, HarnessOptions options = {})
      : harness_(builder(std::move(resources), expected, std::move(options))) {
    EXPECT_TRUE(harness_.ok());
  }
  CommandHarness(const std::filesystem::path& resource_dir, ResourceExpectations expected,
                 HarnessOptions options = {})
      : CommandHarness(shell::PathResolver::at(resource_dir), expected, std::move(options)) {}

  // One command, answered: "ok " or "error " followed by the answer's JSON text.
  std::string call(std::string_view command, std::string_view arguments_json = "{}") {
    return text_of(harness_.call(command, arguments_json));
  }
  shell::CallId send(std::string_view command, std::string_view arguments_json = "{}") {
    return harness_.send(command, arguments_json);
  }
  std::string wait_for(shell::CallId call) { return text_of(harness_.wait_for(call)); }

  std::string analyze(std::string_view source_a, std::string_view source_b) {
    nlohmann::json arguments = {{"sourceA", source_a}, {"sourceB", source_b}};
    return call("analyze_sources", arguments.dump());
  }
  std::string inspect(std::string_view id) {
    return call("inspect_representation", nlohmann::json({{"analysisId", id}}).dump());
  }
  std::string clear(std::string_view id) {
    return call("clear_analysis", nlohmann::json({{"analysisId", id}}).dump());
  }

  shell::Host& host() { return harness_.host(); }
  AppState& state() {
    std::shared_ptr<AppState> managed = harness_.host().state().get<AppState>();
    EXPECT_NE(managed, nullptr);
    return *managed;
  }

  static std::string text_of(const std::optional<shell::Answer>& answer) {
    if (!answer) return "no answer";
    return (answer->is_success() ? "ok " : "error ") + answer->json();
  }

 private:
  static shell::HostBuilder builder(shell::PathResolver resources, ResourceExpectations expected,
                                    HarnessOptions options) {
    shell::HostBuilder built;
    built.resources(std::move(resources))
        .blocking_threads(options.blocking_threads)
        .setup([expected](shell::Host& host) { load_model_resources(host, expected); });
    use_command_table(built);
    if (options.dialogs) built.dialogs(std::move(options.dialogs));
    if (options.extra_handler) {
      built.command_handler([extra = std::move(options.extra_handler)](shell::Invocation& invocation) {
        if (extra(invocation) == shell::Disposition::handled) return shell::Disposition::handled;
        return dispatch_command(invocation);
      });
    }
    return built;
  }

  shell::testing::HostHarness harness_;
};

// Error answers as the page receives them.
inline std::string error_answer(const AppError& error) { return "error " + app_error_json(error); }

}  // namespace tessor::testing
