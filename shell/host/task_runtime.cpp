#include "shell/host/task_runtime.hpp"

#include <algorithm>
#include <new>
#include <system_error>

namespace shell {
namespace {

// The pool thread's own view: which queue it serves, whether a hand-off to
// it is open, and the body handed off.
struct Worker {
  const void* queue = nullptr;
  bool continue_here = false;
  std::unique_ptr<BlockingJob> next;
};
thread_local Worker this_worker;

}  // namespace

TaskRuntime::ContinueHere::ContinueHere() noexcept : previous_(std::exchange(this_worker.continue_here, true)) {}
TaskRuntime::ContinueHere::~ContinueHere() { this_worker.continue_here = previous_; }

std::unique_ptr<TaskRuntime> TaskRuntime::start(std::size_t blocking_threads, std::size_t max_blocking_threads) {
  if (blocking_threads == 0) return nullptr;
  std::unique_ptr<TaskRuntime> runtime;
  try {
    runtime.reset(new TaskRuntime(std::max(blocking_threads, max_blocking_threads)));
    std::lock_guard lock(runtime->queue_->mutex);
    runtime->queue_->threads.reserve(blocking_threads);
    for (std::size_t i = 0; i < blocking_threads; ++i) {
      if (!runtime->add_thread()) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
  } catch (...) {
    // A thread that would not start, or bad_alloc; the runtime's destructor
    // joins the threads already started.
    return nullptr;
  }
  return runtime;
}

std::size_t TaskRuntime::thread_count() const noexcept {
  std::lock_guard lock(queue_->mutex);
  return queue_->threads.size();
}

std::size_t TaskRuntime::waiting_count() const noexcept {
  std::lock_guard lock(queue_->mutex);
  return queue_->waiting.size();
}

bool TaskRuntime::add_thread() {
  try {
    queue_->slots.push_back(std::make_unique<Slot>());
    Slot& slot = *queue_->slots.back();
    try {
      queue_->threads.emplace_back([queue = queue_, &slot] { work(queue, slot); });
    } catch (const std::system_error&) {
      queue_->slots.pop_back();
      return false;
    }
    ++queue_->idle;  // it takes the lock before it looks for a job
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void TaskRuntime::submit(std::unique_ptr<BlockingJob> job) {
  if (this_worker.continue_here && this_worker.queue == queue_.get() && !this_worker.next) {
    this_worker.next = std::move(job);  // the worker cancels it if the pool stops first
    return;
  }
  {
    std::unique_lock lock(queue_->mutex);
    if (!queue_->stopping) {
      if (!queue_->waiting.empty()) {
        Slot* slot = queue_->waiting.back();
        queue_->waiting.pop_back();
        --queue_->idle;
        slot->job = std::move(job);
        lock.unlock();
        slot->wake.notify_one();
        return;
      }
      queue_->jobs.push_back(std::move(job));
      // Every thread busy: another one, unless the cap is reached (the job
      // then waits for the first thread to come free) or none can start. A
      // thread that is starting or between bodies looks at the queue before
      // it waits.
      if (queue_->idle < queue_->jobs.size() && queue_->threads.size() < max_threads_) add_thread();
      return;
    }
  }
  job->cancel();
}

void TaskRuntime::work(const std::shared_ptr<Queue>& queue, Slot& slot) noexcept {
  this_worker.queue = queue.get();
  std::unique_ptr<BlockingJob> job;
  for (;;) {
    {
      std::unique_lock lock(queue->mutex);
      if (job) {
        if (queue->stopping) break;
      } else if (queue->stopping) {
        break;
      } else if (!queue->jobs.empty()) {
        job = std::move(queue->jobs.front());
        queue->jobs.pop_front();
        --queue->idle;
      } else {
        // The submitter takes this slot off the stack and counts the thread
        // busy as it hands the body over; shutdown takes every slot off.
        queue->waiting.push_back(&slot);
        slot.wake.wait(lock, [&] { return queue->stopping || slot.job != nullptr; });
        if (!slot.job) break;  // stopping
        job = std::move(slot.job);
      }
    }
    job->run();
    job = std::move(this_worker.next);
    if (!job) {
      std::lock_guard lock(queue->mutex);
      ++queue->idle;
    }
  }
  // Stopping: a body handed off to this thread never runs.
  if (job) job->cancel();
  this_worker.queue = nullptr;
}

void TaskRuntime::shutdown() noexcept {
  std::deque<std::unique_ptr<BlockingJob>> cancelled;
  std::vector<std::thread> threads;
  bool join = false;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    cancelled.swap(queue_->jobs);
    for (Slot* slot : queue_->waiting) slot->wake.notify_one();
    queue_->waiting.clear();
    join = !std::exchange(queue_->joining, true);
    // No thread is added once stopping is set.
    if (join) threads.swap(queue_->threads);
  }
  for (std::unique_ptr<BlockingJob>& job : cancelled) job->cancel();
  cancelled.clear();
  if (!join) return;
  const std::thread::id self = std::this_thread::get_id();
  for (std::thread& thread : threads) {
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
