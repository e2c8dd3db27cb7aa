/*
 * Runs a host on the calling thread for tests. Answers are delivered through the harness's queue
 * into a shared map, and waiting for a call pumps that queue until its answer appears or time runs
 * out. Sending needs a host, so the build must have succeeded.
 */
#include "shell/host/testing/host_harness.hpp"

namespace shell::testing {

HostHarness::HostHarness(HostBuilder builder)
    : answers_(std::make_shared<Answers>()) {
  // Main thread only: the queue runs deliveries on the harness's thread.
  builder.answer_delivery(queue_.poster(), [answers = answers_](CallId call, Answer answer) {
    // Counts each delivery, while the map keeps just the latest answer per call, so a repeated
    // answer still shows in the count.
    ++answers->delivered;
    answers->unread.insert_or_assign(call, std::move(answer));
  });
  BuildResult result = std::move(builder).build();
  if (result) {
    host_ = result.take_host();
  } else {
    build_error_ = result.error();
  }
}

CallId HostHarness::send(std::string_view command, std::string_view arguments_json) {
  const CallId call = next_call_++;
  host_->invoke(call, command, arguments_json, host_->invoke_key());
  return call;
}

std::optional<Answer> HostHarness::wait_for(CallId call, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Runs before the deadline check, so even a zero timeout finds an answer that is already
    // queued.
    queue_.run_pending();
    if (auto found = answers_->unread.find(call); found != answers_->unread.end()) {
      Answer answer = std::move(found->second);
      // An answer is handed out once; a second wait for the same call needs a new delivery.
      answers_->unread.erase(found);
      return answer;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    // The cast rounds down: with 0.4 ms left it passes 0, and the loop repeats until the deadline.
    queue_.run_next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
}

}  // namespace shell::testing
