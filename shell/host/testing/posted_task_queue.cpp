/*
 * Tasks cross from posting threads to the owner through a shared block that the queue holds
 * strongly and its posters hold weakly, so a late post finds it gone or closed.
 */
#include "shell/host/testing/posted_task_queue.hpp"

#include <utility>

namespace shell::testing {

PostedTaskQueue::PostedTaskQueue() : shared_(std::make_shared<Shared>()) {}

PostedTaskQueue::~PostedTaskQueue() {
  // Emptied after the lock is released: destroying a task may run code that posts again, which
  // would deadlock on the held mutex.
  std::deque<MainThreadTask> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    dropped.swap(shared_->tasks);
  }
}

PostToMain PostedTaskQueue::poster() const {
  return [weak = std::weak_ptr<Shared>(shared_)](MainThreadTask task) {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) return;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->closed) return;
      shared->tasks.push_back(std::move(task));
    }
    shared->posted.notify_all();
  };
}

std::size_t PostedTaskQueue::run_pending() {
  std::size_t ran = 0;
  for (;;) {
    MainThreadTask task;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->tasks.empty()) return ran;
      task = std::move(shared_->tasks.front());
      shared_->tasks.pop_front();
    }
    // Run without the lock, so a task may post more; this loop then runs those too and counts
    // them.
    task();
    ++ran;
  }
}

bool PostedTaskQueue::run_next(std::chrono::milliseconds timeout) {
  MainThreadTask task;
  {
    std::unique_lock lock(shared_->mutex);
    // The predicate absorbs spurious wakeups, and a zero timeout just checks the queue.
    if (!shared_->posted.wait_for(lock, timeout, [&] { return !shared_->tasks.empty(); })) return false;
    task = std::move(shared_->tasks.front());
    shared_->tasks.pop_front();
  }
  task();
  return true;
}

}  // namespace shell::testing
