/*
 * Runs a function on a new POSIX thread of a chosen stack size, waits for it, and turns both
 * system errors and exceptions into a returned value.
 */
#include "app/startup/context_thread.hpp"

#include <pthread.h>

#include <memory>

namespace tessor::startup {
namespace {

// Lives in the caller's frame, so the caller must join before returning. The join also makes the
// thread's write to completed visible.
struct ThreadWork {
  std::function<void()> body;
  bool completed = false;
};

// Catches everything, because an exception leaving a thread's start function would terminate the
// process.
void* run_work(void* data) {
  auto* work = static_cast<ThreadWork*>(data);
  try {
    work->body();
    work->completed = true;
  } catch (...) {
    work->completed = false;
  }
  return nullptr;
}

}  // namespace

std::optional<ContextThreadError> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> body) {
  ThreadWork work{std::move(body)};
  pthread_attr_t attributes;
  int status = pthread_attr_init(&attributes);
  if (status != 0) return ContextThreadError{ContextThreadError::Reason::cannot_create, status};
  status = pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_t thread;
  // A refused stack size skips creation, and its status is reported below.
  if (status == 0) status = pthread_create(&thread, &attributes, run_work, &work);
  pthread_attr_destroy(&attributes);
  if (status != 0) return ContextThreadError{ContextThreadError::Reason::cannot_create, status};
  status = pthread_join(thread, nullptr);
  if (status != 0) return ContextThreadError{ContextThreadError::Reason::failed, status};
  // The join succeeded but the body threw, so there is no system error to pass on.
  if (!work.completed) return ContextThreadError{ContextThreadError::Reason::failed, 0};
  return std::nullopt;
}

}  // namespace tessor::startup
