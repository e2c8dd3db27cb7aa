#pragma once
// The context thread: the shell context is built on a thread of its own with
// an 8 MiB stack, and the starting thread waits for it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace tessor::startup {

inline constexpr std::size_t CONTEXT_THREAD_STACK_BYTES = 8u * 1024u * 1024u;

struct ContextThreadError {
  enum class Reason : std::uint8_t {
    cannot_create,  // the thread could not be started; system_error says why
    failed,         // the body ended with an unrecoverable error
  };
  Reason reason;
  int system_error = 0;
};

// Runs `body` on a new thread with a stack of `stack_bytes` and joins it.
// Nothing on success.
std::optional<ContextThreadError> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> body);

template <class Build>
auto build_on_context_thread(Build build, std::size_t stack_bytes = CONTEXT_THREAD_STACK_BYTES)
    -> std::variant<decltype(build()), ContextThreadError> {
  using Result = decltype(build());
  std::optional<Result> result;
  std::optional<ContextThreadError> error =
      run_on_thread_with_stack(stack_bytes, [&] { result.emplace(build()); });
  if (error) return *error;
  return std::move(*result);
}

}  // namespace tessor::startup
