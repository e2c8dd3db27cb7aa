#pragma once
// HostHarness: drives a Host the way the window does, without a window. The
// test's thread is the main thread: answers come back through a
// PostedTaskQueue that the harness pumps while it waits.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

  // Every answer delivered so far, in delivery order.
  std::vector<std::pair<CallId, Answer>> delivered() const { return *delivered_; }

 private:
  PostedTaskQueue queue_;
  std::shared_ptr<std::vector<std::pair<CallId, Answer>>> delivered_;
  std::unique_ptr<Host> host_;
  BuildError build_error_{BuildError::Reason::out_of_memory};
  CallId next_call_ = 1;
};

}  // namespace shell::testing
