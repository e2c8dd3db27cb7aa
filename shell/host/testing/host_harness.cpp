#include "shell/host/testing/host_harness.hpp"

namespace shell::testing {

HostHarness::HostHarness(HostBuilder builder)
    : delivered_(std::make_shared<std::vector<std::pair<CallId, Answer>>>()) {
  builder.answer_delivery(queue_.poster(), [delivered = delivered_](CallId call, Answer answer) {
    delivered->emplace_back(call, std::move(answer));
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
    queue_.run_pending();
    for (const auto& [answered, answer] : *delivered_) {
      if (answered == call) return answer;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    queue_.run_next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
}

}  // namespace shell::testing
