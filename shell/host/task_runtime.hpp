#pragma once
// TaskRuntime: the host's pool of blocking threads. A command hands it a body
// and a completion; the body runs on one of the pool's threads and the
// completion receives its outcome there, exactly once. The pool starts with a
// few threads and starts another whenever a body finds none free, up to a
// generous cap, so a body that waits (a file dialog) never holds up another;
// threads it started stay until shutdown. A body goes to the thread that
// went idle last. Outcomes:
//   - the body's value;
//   - TaskFailure::body_failed when the body threw (std::bad_alloc included);
//     the body's stack has been unwound by then, so its guards have run;
//   - TaskFailure::cancelled when the pool shut down before the body ran (the
//     completion then runs on the thread that shut the pool down, or on the
//     submitting thread when the pool had already shut down).
// Shutting down lets running bodies finish, cancels queued ones and joins.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace shell {

enum class TaskFailure : std::uint8_t {
  body_failed,
  cancelled,
};

template <class T>
class TaskOutcome {
 public:
  TaskOutcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  TaskOutcome(TaskFailure failure) : state_(std::in_place_index<1>, failure) {}

  bool completed() const noexcept { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::move(std::get<0>(state_)); }
  TaskFailure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, TaskFailure> state_;
};

// A body that returns nothing completes with std::monostate.
template <class Body>
using BodyResult = std::conditional_t<std::is_void_v<std::invoke_result_t<Body&>>, std::monostate,
                                      std::invoke_result_t<Body&>>;

class BlockingJob {
 public:
  virtual ~BlockingJob() = default;
  virtual void run() noexcept = 0;
  virtual void cancel() noexcept = 0;
};

template <class Body, class Done>
class BodyJob final : public BlockingJob {
 public:
  using Result = BodyResult<Body>;
  BodyJob(Body body, Done done) : body_(std::move(body)), done_(std::move(done)) {}

  void run() noexcept override {
    std::optional<Result> result;
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
        std::invoke(body_);
        result.emplace();
      } else {
        result.emplace(std::invoke(body_));
      }
    } catch (...) {
    }
    finish(result ? TaskOutcome<Result>(std::move(*result)) : TaskOutcome<Result>(TaskFailure::body_failed));
  }

  void cancel() noexcept override { finish(TaskOutcome<Result>(TaskFailure::cancelled)); }

 private:
  void finish(TaskOutcome<Result> outcome) noexcept {
    try {
      std::invoke(done_, std::move(outcome));
    } catch (...) {
      // A completion that throws loses its answer; a responder it held
      // answers for it when it is destroyed.
    }
  }

  Body body_;
  Done done_;
};

class TaskRuntime {
 public:
  static constexpr std::size_t DEFAULT_BLOCKING_THREADS = 4;
  static constexpr std::size_t DEFAULT_MAX_BLOCKING_THREADS = 64;

  // Starts `blocking_threads` threads at once (at least one); the pool grows
  // to `max_blocking_threads` (at least `blocking_threads`). Null when the
  // first threads cannot be started (those already started are joined).
  static std::unique_ptr<TaskRuntime> start(std::size_t blocking_threads = DEFAULT_BLOCKING_THREADS,
                                            std::size_t max_blocking_threads = DEFAULT_MAX_BLOCKING_THREADS);

  // While one is alive on a pool thread, the first body submitted from that
  // thread runs next on the same thread, once the current body has returned,
  // instead of waking another: a hand-off from one step of a command to the
  // next costs no wake-up. Elsewhere it does nothing.
  class ContinueHere {
   public:
    ContinueHere() noexcept;
    ~ContinueHere();
    ContinueHere(const ContinueHere&) = delete;
    ContinueHere& operator=(const ContinueHere&) = delete;

   private:
    bool previous_;
  };

  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;
  ~TaskRuntime() { shutdown(); }

  // `body()` runs on a pool thread, then `done(TaskOutcome<R>)`. Both are
  // moved into the pool, so they may hold move-only values (a Responder).
  // Throws only std::bad_alloc, when the job cannot be queued; `body` and
  // `done` are then destroyed without being called.
  template <class Body, class Done>
  void run_blocking(Body body, Done done) {
    submit(std::make_unique<BodyJob<Body, Done>>(std::move(body), std::move(done)));
  }

  // Safe from any thread, a pool thread included (that thread is then left
  // to finish its body and end on its own). The first call joins the other
  // threads; later calls return at once.
  void shutdown() noexcept;

  // Threads started so far, and those of them waiting for a body.
  std::size_t thread_count() const noexcept;
  std::size_t waiting_count() const noexcept;
  std::size_t max_thread_count() const noexcept { return max_threads_; }

 private:
  // One per pool thread, where it waits for a body handed to it alone.
  struct Slot {
    std::condition_variable wake;
    std::unique_ptr<BlockingJob> job;
  };

  // Shared with every pool thread, so a thread left running after shutdown
  // never touches a destroyed runtime. Slots live as long as the queue, so a
  // submitter may still signal one whose thread has already moved on.
  struct Queue {
    std::mutex mutex;
    std::deque<std::unique_ptr<BlockingJob>> jobs;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Slot>> slots;
    // Waiting threads, the one that went idle last on top: a body goes to the
    // thread whose caches (and argument buffers) are still warm, not to the
    // one that has waited longest.
    std::vector<Slot*> waiting;
    std::size_t idle = 0;  // threads not running a body (waiting, starting or between bodies)
    bool stopping = false;
    bool joining = false;
  };

  explicit TaskRuntime(std::size_t max_threads) : queue_(std::make_shared<Queue>()), max_threads_(max_threads) {}
  void submit(std::unique_ptr<BlockingJob> job);
  // With the queue's lock held; false when the thread could not be started.
  bool add_thread();
  static void work(const std::shared_ptr<Queue>& queue, Slot& slot) noexcept;

  std::shared_ptr<Queue> queue_;
  const std::size_t max_threads_;
};

}  // namespace shell
