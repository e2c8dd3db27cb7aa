#pragma once
// HostHarness: drives a Host the way the window does, without a window. The
// test's thread is the main thread: answers come back through a
// PostedTaskQueue that the harness pumps while it waits. An answer is kept
// until it is read, then forgotten.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_map>

#include "shell/host/host.hpp"
#include "shell/host/testing/posted_task_queue.hpp"

namespace shell::testing {

class HostHarness {
 public:
  static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{10000};

  // Supplies the answer delivery and builds; see ok().
  explicit HostHarness(HostBuilder builder);

  bool ok() const noexcept { return host_ != nullptr; }
  BuildError build_error() const noexcept { return build_error_; }
  Host& host() noexcept { return *host_; }
  PostedTaskQueue& main_thread() noexcept { return queue_; }

  // One invocation with the host's invoke key; returns its call id.
  CallId send(std::string_view command, std::string_view arguments_json = "{}");
  // Runs the main queue until `call` has its answer; nothing on time-out.
  std::optional<Answer> wait_for(CallId call, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
  std::optional<Answer> call(std::string_view command, std::string_view arguments_json = "{}",
                             std::chrono::milliseconds timeout = DEFAULT_TIMEOUT) {
    return wait_for(send(command, arguments_json), timeout);
  }

  // Answers delivered so far, read or not; a second answer to one call
  // counts too.
  std::size_t delivered_count() const noexcept { return answers_->delivered; }
  // Answers delivered but not read yet.
  std::size_t unread_count() const noexcept { return answers_->unread.size(); }

 private:
  struct Answers {
    std::unordered_map<CallId, Answer> unread;
    std::size_t delivered = 0;
  };
  PostedTaskQueue queue_;
  std::shared_ptr<Answers> answers_;
  std::unique_ptr<Host> host_;
  BuildError build_error_{BuildError::Reason::out_of_memory};
  CallId next_call_ = 1;
};

}  // namespace shell::testing
