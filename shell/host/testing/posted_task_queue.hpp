#pragma once
// PostedTaskQueue: a main thread for tests and tools. Tasks posted from any
// thread wait in the queue until the owning thread runs them. Its poster may
// outlive the queue; tasks posted after that are dropped.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "shell/host/responder.hpp"

namespace shell::testing {

class PostedTaskQueue {
 public:
  PostedTaskQueue();
  ~PostedTaskQueue();
  PostedTaskQueue(const PostedTaskQueue&) = delete;
  PostedTaskQueue& operator=(const PostedTaskQueue&) = delete;

  PostToMain poster() const;

  // Runs every task queued so far (and those they post), on this thread.
  std::size_t run_pending();
  // Waits up to `timeout` for one task and runs it; false when none came.
  bool run_next(std::chrono::milliseconds timeout);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MainThreadTask> tasks;
    bool closed = false;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace shell::testing
