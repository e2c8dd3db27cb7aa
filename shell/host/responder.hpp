#pragma once
// Responder: the means to answer one invocation, exactly once, from any
// thread. The answer is handed to the main thread through the host's
// post-to-main hook and delivered there to the answer sink. A responder that
// is dropped without answering answers with the shell's own error, so the
// page never waits for an answer that cannot come.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/host/answer.hpp"

namespace shell {

// Runs later on the main thread.
using MainThreadTask = std::function<void()>;
// Queues a task for the main thread; called from any thread, must not block.
using PostToMain = std::function<void(MainThreadTask)>;
// Receives each answer on the main thread (the window hands it to the page).
using AnswerSink = std::function<void(CallId, Answer)>;

struct AnswerChannel {
  PostToMain post;
  AnswerSink sink;
};

class Responder {
 public:
  // An empty responder: answers nothing.
  Responder() = default;
  Responder(std::shared_ptr<const AnswerChannel> channel, CallId call, std::string command);
  Responder(Responder&& other) noexcept;
  Responder& operator=(Responder&& other) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  // The first call posts the answer and returns true; every later call, and
  // a call on an empty responder, does nothing and returns false. False also
  // when the answer could not be posted (out of memory in the hook).
  bool respond(Answer answer) noexcept;

  // The name that the shell's own no-answer error gives.
  void name_command(std::string command) noexcept { command_ = std::move(command); }

  // True until an answer has been given.
  bool pending() const noexcept { return channel_ != nullptr; }
  CallId call_id() const noexcept { return call_; }
  std::string_view command() const noexcept { return command_; }

 private:
  void answer_unanswered() noexcept;

  std::shared_ptr<const AnswerChannel> channel_;
  CallId call_ = 0;
  std::string command_;
};

}  // namespace shell
