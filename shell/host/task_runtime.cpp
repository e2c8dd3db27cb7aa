#include "shell/host/task_runtime.hpp"

#include <system_error>

namespace shell {

std::unique_ptr<TaskRuntime> TaskRuntime::start(std::size_t blocking_threads) {
  if (blocking_threads == 0) return nullptr;
  std::unique_ptr<TaskRuntime> runtime;
  try {
    runtime.reset(new TaskRuntime());
    runtime->threads_.reserve(blocking_threads);
    for (std::size_t i = 0; i < blocking_threads; ++i) {
      runtime->threads_.emplace_back([queue = runtime->queue_] { work(queue); });
    }
  } catch (...) {
    // std::system_error from a thread that would not start, or bad_alloc;
    // the runtime's destructor joins the threads already started.
    return nullptr;
  }
  runtime->thread_count_ = blocking_threads;
  return runtime;
}

void TaskRuntime::submit(std::unique_ptr<BlockingJob> job) {
  {
    std::unique_lock lock(queue_->mutex);
    if (!queue_->stopping) {
      queue_->jobs.push_back(std::move(job));
      lock.unlock();
      queue_->wake.notify_one();
      return;
    }
  }
  job->cancel();
}

void TaskRuntime::work(const std::shared_ptr<Queue>& queue) noexcept {
  for (;;) {
    std::unique_ptr<BlockingJob> job;
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
      if (queue->stopping) return;
      job = std::move(queue->jobs.front());
      queue->jobs.pop_front();
    }
    job->run();
  }
}

void TaskRuntime::shutdown() noexcept {
  std::deque<std::unique_ptr<BlockingJob>> cancelled;
  bool join = false;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    cancelled.swap(queue_->jobs);
    join = !std::exchange(queue_->joining, true);
  }
  queue_->wake.notify_all();
  for (std::unique_ptr<BlockingJob>& job : cancelled) job->cancel();
  cancelled.clear();
  if (!join) return;
  const std::thread::id self = std::this_thread::get_id();
  for (std::thread& thread : threads_) {
    if (!thread.joinable()) continue;
    try {
      if (thread.get_id() == self) {
        thread.detach();
      } else {
        thread.join();
      }
    } catch (const std::system_error&) {
      // Nothing sound is left to do with that thread.
    }
  }
}

}  // namespace shell
