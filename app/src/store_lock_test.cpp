// The store's one lock with real threads: nobody waits for it, a holder that
// unwinds poisons it for good, and engine_info never needs it.

#include <gtest/gtest.h>

#include <future>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/src/commands/command_task.hpp"
#include "app/src/errors/error_table.hpp"
#include "app/src/testing/command_harness.hpp"
#include "app/src/testing/deployment_fixture.hpp"

namespace tessor {
namespace {

using testing::CommandHarness;
using testing::DeploymentFixture;
using testing::error_answer;

const std::string SOURCE_A = "def f(x):\n    return x\n";
const std::string SOURCE_B = "y = (1)\n";

// Test-only commands that run on the real pool through the same task glue
// as the real ones:
//   hold_store    takes the store, reports it, and keeps it until released
//   throw_holding takes the store and throws std::bad_alloc
//   throw_free    throws std::bad_alloc without touching the store
struct TestCommands {
  std::promise<void> holding;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();

  // Idempotent, so a test that stops early still lets the pool shut down.
  void let_go() {
    if (!let_go_done) release.set_value();
    let_go_done = true;
  }
  bool let_go_done = false;

  shell::CommandHandler handler() {
    return [this](shell::Invocation& invocation) {
      const std::string_view name = invocation.command();
      std::shared_ptr<AppState> state = managed_app_state(invocation);
      const auto null_answer = [](const std::string& text) { return CommandAnswer::success(text); };
      if (name == "hold_store") {
        run_command_task(
            invocation,
            [this, state] {
              auto lock = try_lock_store(*state);
              holding.set_value();
              released.wait();
              return std::string(lock.ok() ? "null" : "false");
            },
            null_answer);
      } else if (name == "throw_holding") {
        run_command_task(
            invocation,
            [state]() -> std::string {
              auto lock = try_lock_store(*state);
              if (lock.ok()) throw std::bad_alloc();
              return "false";
            },
            null_answer);
      } else if (name == "throw_free") {
        run_command_task(invocation, []() -> std::string { throw std::bad_alloc(); }, null_answer);
      } else {
        return shell::Disposition::not_handled;
      }
      return shell::Disposition::handled;
    };
  }
};

class StoreLockTest : public ::testing::Test {
 protected:
  DeploymentFixture files;
  TestCommands commands;
  CommandHarness app{files.resource_dir(), files.expectations(), {4, commands.handler(), nullptr}};
  std::string deployment = app.call("engine_info");

  void TearDown() override { commands.let_go(); }
};

TEST_F(StoreLockTest, WhileOneCommandHoldsTheStoreOthersAreBusyAtOnce) {
  ASSERT_EQ(app.analyze(SOURCE_A, SOURCE_B).substr(0, 3), "ok ");
  const shell::CallId hold = app.send("hold_store");
  commands.holding.get_future().wait();

  EXPECT_EQ(app.analyze(SOURCE_A, SOURCE_B), error_answer(app_errors::BUSY));
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::BUSY));
  EXPECT_EQ(app.clear("1"), error_answer(app_errors::BUSY));
  EXPECT_EQ(app.call("engine_info"), deployment);
  // From any other thread too, without waiting.
  std::thread other([&] { EXPECT_FALSE(try_lock_store(app.state()).ok()); });
  other.join();

  commands.let_go();
  EXPECT_EQ(app.wait_for(hold), "ok null");
  // The busy clear changed nothing; the analysis is still there.
  EXPECT_EQ(app.inspect("1").substr(0, 3), "ok ");
  EXPECT_EQ(app.clear("1"), "ok null");
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::STALE_ANALYSIS));
}

TEST_F(StoreLockTest, BodyThatThrowsWhileHoldingTheStorePoisonsItForGood) {
  ASSERT_EQ(app.analyze(SOURCE_A, SOURCE_B).substr(0, 3), "ok ");
  // Throwing without the store answers internal but harms nothing.
  EXPECT_EQ(app.call("throw_free"), error_answer(app_errors::INTERNAL));
  EXPECT_EQ(app.inspect("1").substr(0, 3), "ok ");

  EXPECT_EQ(app.call("throw_holding"), error_answer(app_errors::INTERNAL));
  EXPECT_TRUE(app.state().store.poisoned());
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(app.analyze(SOURCE_A, SOURCE_B), error_answer(app_errors::INTERNAL));
    EXPECT_EQ(app.inspect("1"), error_answer(app_errors::INTERNAL));
    EXPECT_EQ(app.clear("1"), error_answer(app_errors::INTERNAL));
    EXPECT_EQ(app.call("engine_info"), deployment);
  }
  // Poisoned is not busy: the lock was released on the way out.
  auto lock = try_lock_store(app.state());
  ASSERT_FALSE(lock.ok());
  EXPECT_EQ(lock.error(), app_errors::INTERNAL);
}

TEST_F(StoreLockTest, PoolShutDownBeforeTheBodyRanAnswersInternal) {
  ASSERT_EQ(app.analyze(SOURCE_A, SOURCE_B).substr(0, 3), "ok ");
  app.host().shutdown();
  EXPECT_EQ(app.analyze(SOURCE_A, SOURCE_B), error_answer(app_errors::INTERNAL));
  EXPECT_EQ(app.inspect("1"), error_answer(app_errors::INTERNAL));
  EXPECT_EQ(app.call("engine_info"), deployment);
  EXPECT_FALSE(app.state().store.poisoned());
  EXPECT_EQ(app.clear("1"), "ok null");
}

TEST_F(StoreLockTest, ConcurrentAnalysesEitherRunOrAnswerBusy) {
  std::vector<shell::CallId> calls;
  const nlohmann::json arguments = {{"sourceA", SOURCE_A}, {"sourceB", SOURCE_B}};
  for (int i = 0; i < 24; ++i) {
    calls.push_back(app.send("analyze_sources", arguments.dump()));
    if (i % 6 == 0) calls.push_back(app.send("engine_info"));
  }
  std::set<std::uint64_t> ids;
  for (shell::CallId call : calls) {
    const std::string answer = app.wait_for(call);
    if (answer == error_answer(app_errors::BUSY)) continue;
    ASSERT_EQ(answer.substr(0, 3), "ok ") << answer;
    const auto record = nlohmann::json::parse(answer.substr(3));
    if (record.contains("analysis_id")) ids.insert(std::stoull(record["analysis_id"].get<std::string>()));
  }
  ASSERT_FALSE(ids.empty());
  // Ids are consecutive from 1 whatever the interleaving, and the last one is stored.
  EXPECT_EQ(*ids.begin(), 1u);
  EXPECT_EQ(*ids.rbegin(), ids.size());
  EXPECT_EQ(app.inspect(std::to_string(ids.size())).substr(0, 3), "ok ");
}

}  // namespace
}  // namespace tessor
