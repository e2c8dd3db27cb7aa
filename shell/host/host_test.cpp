/*
 * Runs whole hosts through a harness in which the test's own thread plays the main thread. A toy
 * application registers the set-up hook and handler, and counts and thread ids it records show
 * where and how often code ran. The tests follow a call through refusal, handler, task and
 * delivery, then cover shutdown and builds that must fail. Expected messages are compared in full,
 * so a change of wording in the shell's errors shows up here.
 */
#include "shell/host/host.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "shell/host/testing/host_harness.hpp"

namespace shell {
namespace {

using testing::HostHarness;

// What a small application would register: one inline command, one task
// command, one that never answers, one that throws.
constexpr std::size_t MAX_ARGUMENT_BYTES = 1000;

// The builder's closures keep a pointer to this object, so it must outlive the host; the tests
// declare it before the harness for that reason. The counters are atomic because handlers run on
// pool threads.
struct ToyApp {
  std::atomic<int> setups{0};
  std::atomic<int> handled{0};
  std::thread::id setup_thread;
  std::thread::id answer_thread;
  std::thread::id inline_thread;

  HostBuilder builder() {
    HostBuilder builder;
    builder.setup([this](Host& host) {
      ++setups;
      setup_thread = std::this_thread::get_id();
      // The value 41 is what the inline command later answers, so that answer also proves that
      // set-up came first.
      EXPECT_EQ(host.state().emplace<int>(41), Registration::added);
    });
    builder.command_handler([this](Invocation& call) { return handle(call); });
    // Far below the default limit, so short texts are enough to cross it.
    builder.main_thread_commands({"inline"}).max_argument_bytes(MAX_ARGUMENT_BYTES);
    return builder;
  }

  Disposition handle(Invocation& call) {
    // Counted before the name is looked at, so unknown commands count too, while calls the shell
    // refuses leave the number unchanged.
    ++handled;
    Host& host = call.host();
    if (call.command() == "inline") {
      inline_thread = std::this_thread::get_id();
      const std::shared_ptr<int> state = host.state().get<int>();
      // An error of null means that the state was not registered.
      call.responder().respond(state ? Answer::success(std::to_string(*state)) : Answer::error("null"));
      return Disposition::handled;
    }
    if (call.command() == "echo_task") {
      Decoded<std::string> text = call.argument<std::string>("text");
      if (!text) {
        // The decoder's error becomes the answer, and the command still counts as handled.
        call.reject(text.error());
        return Disposition::handled;
      }
      host.tasks().run_blocking(
          [text = std::move(text).value()] {
            // The exception leaves the body on the pool and reaches the completion as an outcome
            // that did not complete.
            if (text == "fail") throw std::runtime_error("body failed");
            // The quotes are added by hand, which gives valid JSON only for texts that need no
            // escaping, such as hello.
            return "\"" + text + "\"";
          },
          [this, responder = call.take_responder()](TaskOutcome<std::string> outcome) mutable {
            answer_thread = std::this_thread::get_id();
            responder.respond(outcome.completed() ? Answer::success(std::move(outcome).value())
                                                  : Answer::error(R"({"code":"INTERNAL"})"));
          });
      return Disposition::handled;
    }
    if (call.command() == "forgets") return Disposition::handled;  // drops its responder
    if (call.command() == "throws") throw std::runtime_error("handler failed");
    if (call.command() == "answers_twice") {
      // The first answer is accepted and the second turned down, which the return values tell the
      // handler.
      EXPECT_TRUE(call.responder().respond(Answer::success("1")));
      EXPECT_FALSE(call.responder().respond(Answer::success("2")));
      return Disposition::handled;
    }
    return Disposition::not_handled;
  }
};

// Parses the error as a JSON string, the form of the shell's own messages; an object such as the
// toy's INTERNAL error would make get() throw. No answer and a success both give the marker.
std::string error_text(const std::optional<Answer>& answer) {
  if (!answer || answer->is_success()) return "<no error>";
  return nlohmann::json::parse(answer->json()).get<std::string>();
}

TEST(HostRouting, AnswersComeBackOnTheMainThreadExactlyOnce) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());

  const auto inline_answer = harness.call("inline");
  ASSERT_TRUE(inline_answer);
  EXPECT_EQ(*inline_answer, Answer::success("41"));

  const auto task_answer = harness.call("echo_task", R"({"text":"hello"})");
  ASSERT_TRUE(task_answer);
  EXPECT_EQ(*task_answer, Answer::success("\"hello\""));
  // The completion ran on a pool thread; only the delivery is on this one.
  EXPECT_NE(app.answer_thread, std::this_thread::get_id());

  const auto failed = harness.call("echo_task", R"({"text":"fail"})");
  EXPECT_EQ(*failed, Answer::error(R"({"code":"INTERNAL"})"));

  const auto twice = harness.call("answers_twice");
  EXPECT_EQ(*twice, Answer::success("1"));
  // Anything still queued is delivered before counting, so a wrongly sent second answer would be
  // seen. Four calls, one of which answered twice, must give 4.
  harness.main_thread().run_pending();
  EXPECT_EQ(harness.delivered_count(), 4u);
  // Read answers are forgotten.
  EXPECT_EQ(harness.unread_count(), 0u);
}

TEST(HostRouting, SetupRunsOnceOnTheMainThreadBeforeTheFirstCommand) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());
  EXPECT_EQ(app.setups.load(), 0);
  // Without an explicit start() the first command still finds the state.
  EXPECT_EQ(*harness.call("inline"), Answer::success("41"));
  // The first command has already run the set-up, so this returns its remembered result and the
  // count stays at 1.
  EXPECT_TRUE(harness.host().start());
  EXPECT_EQ(*harness.call("inline"), Answer::success("41"));
  EXPECT_EQ(app.setups.load(), 1);
  EXPECT_EQ(app.setup_thread, std::this_thread::get_id());
}

TEST(HostRouting, TheShellAnswersWithItsOwnErrors) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());
  struct Case {
    const char* command;
    const char* arguments;
    const char* message;
    bool reaches_handler;
  };
  // The last column tells the two kinds of error apart: [1] is refused before the handler, while
  // {} for echo_task is a valid object and fails only when the handler asks for its key.
  const Case cases[] = {
      {"no_such_command", "{}", "unknown command `no_such_command`", true},
      {"Inline", "{}", "unknown command `Inline`", true},
      {"inline", "[1]", "invalid args for command `inline`: expected an object, found array", false},
      {"inline", "{\"a\":", "invalid args for command `inline`: not valid JSON", false},
      {"inline", "\"\xff\"", "invalid args for command `inline`: not valid JSON", false},
      {"echo_task", "{}", "invalid args `text` for command `echo_task`: missing required key", true},
      {"echo_task", R"({"text":3})",
       "invalid args `text` for command `echo_task`: expected a string, found an integer", true},
      {"throws", "{}", "command `throws` failed", true},
      {"forgets", "{}", "command `forgets` ended without an answer", true},
  };
  for (const Case& c : cases) {
    // The handler's count runs on through the table, so each row is judged by the difference.
    const int before = app.handled.load();
    const auto answer = harness.call(c.command, c.arguments);
    EXPECT_EQ(error_text(answer), c.message) << c.command << " " << c.arguments;
    EXPECT_EQ(app.handled.load() - before, c.reaches_handler ? 1 : 0) << c.command;
  }
  // Empty argument text counts as an empty object.
  EXPECT_EQ(*harness.call("inline", ""), Answer::success("41"));
}

TEST(HostRouting, MainThreadCommandsRunThereAndTheOthersOnThePool) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());
  EXPECT_EQ(*harness.call("inline"), Answer::success("41"));
  // Equality with the test's thread shows that the handler call was posted back from the pool.
  EXPECT_EQ(app.inline_thread, std::this_thread::get_id());
  std::thread::id handler_thread;
  std::thread::id body_thread;
  // This second host names no main-thread commands, so its handler runs on the pool. The closures
  // refer to local variables, which works because the harness is declared after them and so is
  // destroyed first.
  HostBuilder builder;
  builder.command_handler([&](Invocation& call) {
    handler_thread = std::this_thread::get_id();
    call.host().tasks().run_blocking([&] { body_thread = std::this_thread::get_id(); },
                                     [responder = call.take_responder()](TaskOutcome<std::monostate>) mutable {
                                       responder.respond(Answer::success("null"));
                                     });
    return Disposition::handled;
  });
  HostHarness pool(std::move(builder));
  ASSERT_TRUE(pool.ok());
  EXPECT_EQ(*pool.call("task"), Answer::success("null"));
  EXPECT_NE(handler_thread, std::this_thread::get_id());
  // The body follows its handler on the same pool thread.
  EXPECT_EQ(body_thread, handler_thread);
}

TEST(HostRouting, InvocationTextsThatCannotBeReadAreRefusedBeforeTheHandler) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());
  Host& host = harness.host();
  const std::string key = host.invoke_key();
  // The wrapping {"text":" and "} takes 9 + 2 = 11 bytes, so 989 letters make exactly 1000. The
  // oversized text below has one letter more, 1001.
  const std::string fitting = "{\"text\":\"" + std::string(MAX_ARGUMENT_BYTES - 11, 'x') + "\"}";
  ASSERT_EQ(fitting.size(), MAX_ARGUMENT_BYTES);
  const std::string oversized = "{\"text\":\"" + std::string(MAX_ARGUMENT_BYTES - 10, 'x') + "\"}";
  struct Case {
    std::string text;
    std::size_t full_size;
    std::string message;
  };
  // Encoded with empty arguments, this ends where the argument text begins, so any argument text
  // can be appended.
  const std::string head = encode_invocation("echo_task", key, "");
  // A full size of 0 stands for the length of the text itself. The last row is both too long and
  // wrongly keyed and must report the key, which pins the order of the checks.
  const Case cases[] = {
      {"", 0, "malformed invocation"},
      {"{\"command\":\"inline\"}", 0, "malformed invocation"},
      {"[\"inline\\ud800\",\"" + key + "\"]\n{}", 0, "malformed invocation"},
      {"[\"inline\",\"" + key + "\ufffd\"]\n{}", 0, "invalid invoke key for command `inline`"},
      {head + oversized, 0, "invalid args for command `echo_task`: larger than 1000 bytes"},
      // Only the start of a text too long to copy: the head is enough.
      {head + "{", head.size() + 1 + (100u << 20), "invalid args for command `echo_task`: larger than 1000 bytes"},
      {"[\"echo_task\",\"wrong\"]\n{", 100u << 20, "invalid invoke key for command `echo_task`"},
  };
  CallId call = 500;
  for (const Case& c : cases) {
    // A new id for each row makes sure that the answer waited for belongs to this row.
    host.invoke(++call, c.text, c.full_size == 0 ? c.text.size() : c.full_size);
    EXPECT_EQ(error_text(harness.wait_for(call)), c.message) << c.text.substr(0, 60);
  }
  EXPECT_EQ(app.handled.load(), 0);
  // Exactly at the limit: the same head with 1000 argument bytes is accepted and reaches the task.
  host.invoke(++call, head + fitting);
  EXPECT_EQ(*harness.wait_for(call), Answer::success("\"" + std::string(MAX_ARGUMENT_BYTES - 11, 'x') + "\""));
}

TEST(HostRouting, AnInvocationWithoutTheInvokeKeyIsRefusedBeforeTheHandler) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());
  const std::string key = harness.host().invoke_key();
  ASSERT_EQ(key.size(), 20u);
  std::string flipped = key;
  // Picks a letter that differs from the present one whatever the key holds, so the length stays
  // 20 and just one character is wrong.
  flipped[7] = flipped[7] == 'A' ? 'B' : 'A';
  CallId call = 900;
  // Empty, one character short, one changed, and one too many. The last would pass a comparison
  // that looked only at the key's own length.
  for (const std::string& wrong : {std::string(), key.substr(1), flipped, key + "x"}) {
    // Command and arguments are valid, so the key alone can cause the refusal.
    harness.host().invoke(++call, "inline", "{}", wrong);
    EXPECT_EQ(error_text(harness.wait_for(call)), "invalid invoke key for command `inline`") << wrong;
  }
  EXPECT_EQ(app.handled.load(), 0);
}

// The key is drawn when the builder is made, so nothing has to be built to compare two of them.
TEST(HostRouting, EveryHostDrawsANewInvokeKey) {
  HostBuilder first;
  HostBuilder second;
  EXPECT_EQ(first.invoke_key().size(), 20u);
  EXPECT_NE(first.invoke_key(), second.invoke_key());
}

TEST(HostRouting, CommandsAfterShutdownSeeTheirBodiesCancelled) {
  ToyApp app;
  HostHarness harness(app.builder());
  ASSERT_TRUE(harness.ok());
  // The stopped pool still lets the call be read and handled, but the echo body is cancelled. The
  // completion sees an outcome that did not complete and gives the same error as for a body that
  // threw.
  harness.host().shutdown();
  EXPECT_EQ(*harness.call("echo_task", R"({"text":"late"})"), Answer::error(R"({"code":"INTERNAL"})"));
}

TEST(HostBuild, RefusesAnIncompleteApplication) {
  EXPECT_EQ(HostHarness(HostBuilder()).build_error(), BuildError{BuildError::Reason::no_command_handler});

  HostBuilder no_delivery;
  no_delivery.command_handler([](Invocation&) { return Disposition::not_handled; });
  // Built directly, because the harness supplies the answer delivery that has to be missing here.
  BuildResult result = std::move(no_delivery).build();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), BuildError{BuildError::Reason::no_answer_delivery});

  HostBuilder no_threads;
  // With no first threads the task runtime does not start, the one reason here that comes from
  // trying and not from a missing part.
  no_threads.command_handler([](Invocation&) { return Disposition::not_handled; }).blocking_threads(0);
  EXPECT_EQ(HostHarness(std::move(no_threads)).build_error(), BuildError{BuildError::Reason::no_task_runtime});
}

TEST(HostBuild, ASetupHookThatThrowsLeavesTheHostRunning) {
  HostBuilder builder;
  builder.setup([](Host&) { throw std::runtime_error("setup failed"); });
  builder.command_handler([](Invocation& call) {
    // The answer tells whether an int was registered; the hook threw before registering one, so 0
    // is expected.
    call.responder().respond(Answer::success(call.host().state().get<int>() ? "1" : "0"));
    return Disposition::handled;
  });
  HostHarness harness(std::move(builder));
  ASSERT_TRUE(harness.ok());
  // The hook's failure is reported here, yet the command below is still routed and answered.
  EXPECT_FALSE(harness.host().start());
  EXPECT_EQ(*harness.call("anything"), Answer::success("0"));
}

}  // namespace
}  // namespace shell
