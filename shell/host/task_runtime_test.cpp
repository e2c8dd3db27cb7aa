/*
 * Drives the pool through its public calls: a test submits bodies with completions, waits for the
 * outcomes through a promise or a shared collector, then checks values, failures and thread ids.
 * Latches and promises hold bodies at known points, so that growth, the cap, cancellation and
 * hand-off can be observed while threads are busy. Waits for outcomes give up after ten seconds,
 * so a lost completion shows as a failed assertion.
 */
#include "shell/host/task_runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <latch>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

using namespace std::chrono_literals;

// Collects one outcome per job and lets the test wait for it.
template <class T>
struct Outcomes {
  // Guards `received`, which completions fill from pool threads.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<int, TaskOutcome<T>>> received;

  // The returned callable keeps `this`, so the collector must stay in place until its outcomes
  // have arrived.
  auto completion(int job) {
    return [this, job](TaskOutcome<T> outcome) {
      std::lock_guard lock(mutex);
      received.emplace_back(job, std::move(outcome));
      // Notified under the lock: a waiter sees the new entry only after the lock is released, so
      // it cannot destroy the condition variable during this call.
      changed.notify_all();
    };
  }
  // True once at least `count` outcomes are in, including those that came before the call; false
  // after ten seconds.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return received.size() >= count; });
  }
  // Takes no lock: call it with `mutex` held or once no more completions can arrive. The reference
  // points into the vector, so a later outcome may invalidate it.
  TaskOutcome<T>& of(int job) {
    for (auto& [id, outcome] : received) {
      if (id == job) return outcome;
    }
    throw std::out_of_range("no outcome for job " + std::to_string(job));
  }
};

TEST(TaskRuntime, BodiesRunConcurrentlyOnPoolThreadsAndDeliverTheirValues) {
  constexpr int THREADS = 4;
  auto runtime = TaskRuntime::start(THREADS);
  ASSERT_NE(runtime, nullptr);
  Outcomes<std::thread::id> outcomes;
  // Every body waits for all the others: this only finishes if THREADS
  // bodies run at the same time.
  std::latch all_running(THREADS);
  for (int job = 0; job < THREADS; ++job) {
    runtime->run_blocking(
        [&all_running] {
          all_running.arrive_and_wait();
          return std::this_thread::get_id();
        },
        outcomes.completion(job));
  }
  ASSERT_TRUE(outcomes.wait_for(THREADS));
  std::lock_guard lock(outcomes.mutex);
  std::vector<std::thread::id> threads;
  for (auto& [job, outcome] : outcomes.received) {
    ASSERT_TRUE(outcome.completed());
    EXPECT_NE(outcome.value(), std::this_thread::get_id());
    threads.push_back(outcome.value());
  }
  // std::unique drops only adjacent duplicates, hence the sort. Getting the end back means that no
  // id occurred twice, so four bodies used four threads.
  std::sort(threads.begin(), threads.end());
  EXPECT_EQ(std::unique(threads.begin(), threads.end()), threads.end());
}

// The guard stands for a lock that must know it is released by a failing body.
struct UnwindProbe {
  std::atomic<bool>* released_while_unwinding;
  // Above zero only when the destructor runs because of an exception; an ordinary return would
  // store false.
  ~UnwindProbe() { released_while_unwinding->store(std::uncaught_exceptions() > 0); }
};

TEST(TaskRuntime, ABodyThatThrowsIsReportedAsFailedAfterItsStackUnwound) {
  auto runtime = TaskRuntime::start(2);
  ASSERT_NE(runtime, nullptr);
  Outcomes<int> outcomes;
  std::atomic<bool> unwinding{false};
  runtime->run_blocking(
      [&unwinding]() -> int {
        // Built before the throw, so that unwinding has to destroy it.
        UnwindProbe probe{&unwinding};
        throw std::bad_alloc();
      },
      outcomes.completion(0));
  runtime->run_blocking([]() -> int { throw std::runtime_error("boom"); }, outcomes.completion(1));
  // An int is no std::exception; it is still reported because the job catches everything, whatever
  // the type.
  runtime->run_blocking([]() -> int { throw 42; }, outcomes.completion(2));
  runtime->run_blocking([] { return 7; }, outcomes.completion(3));
  ASSERT_TRUE(outcomes.wait_for(4));
  std::lock_guard lock(outcomes.mutex);
  for (int job : {0, 1, 2}) {
    ASSERT_FALSE(outcomes.of(job).completed()) << job;
    EXPECT_EQ(outcomes.of(job).failure(), TaskFailure::body_failed) << job;
  }
  // Already settled here: the completion is called only after the body's stack has unwound.
  EXPECT_TRUE(unwinding.load());
  // The pool survives failing bodies.
  ASSERT_TRUE(outcomes.of(3).completed());
  EXPECT_EQ(outcomes.of(3).value(), 7);
}

TEST(TaskRuntime, ACompletionThatThrowsDoesNotStopThePool) {
  auto runtime = TaskRuntime::start(1);
  ASSERT_NE(runtime, nullptr);
  // The job swallows this exception. If it left the noexcept run(), std::terminate would end the
  // whole process.
  runtime->run_blocking([] { return 1; }, [](TaskOutcome<int>) { throw std::runtime_error("late"); });
  std::promise<int> second;
  // Only the first thread count is 1; the default cap lets this body run on a new thread if the
  // first is still busy.
  runtime->run_blocking([] { return 2; }, [&second](TaskOutcome<int> outcome) { second.set_value(outcome.value()); });
  auto value = second.get_future();
  ASSERT_EQ(value.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(value.get(), 2);
}

TEST(TaskRuntime, ShutdownCancelsQueuedBodiesAndLetsRunningOnesFinish) {
  // The cap of 1 forces jobs 2 to 4 to queue behind job 1. With the default cap the pool would
  // start threads for them and nothing would be left to cancel.
  auto runtime = TaskRuntime::start(1, 1);
  ASSERT_NE(runtime, nullptr);
  Outcomes<int> outcomes;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> first_started;
  std::atomic<int> queued_bodies_run{0};

  runtime->run_blocking(
      [&first_started, released] {
        first_started.set_value();
        released.wait();
        return 1;
      },
      outcomes.completion(1));
  // Shutdown would cancel job 1 as well if it were still queued, so go on only once it is running.
  first_started.get_future().wait();
  for (int job = 2; job <= 4; ++job) {
    runtime->run_blocking([&queued_bodies_run] { return ++queued_bodies_run; }, outcomes.completion(job));
  }

  // Shutdown joins the thread running job 1, which waits for a release that only this test gives.
  // Called from here directly, it would never return.
  std::thread stopper([&runtime] { runtime->shutdown(); });
  // The queued bodies are cancelled while the running one still blocks.
  ASSERT_TRUE(outcomes.wait_for(3));
  release.set_value();
  stopper.join();

  // Read without the lock: the shutdown has joined the pool's thread, so no completion is still
  // running.
  ASSERT_EQ(outcomes.received.size(), 4u);
  for (int job = 2; job <= 4; ++job) {
    EXPECT_EQ(outcomes.of(job).failure(), TaskFailure::cancelled);
  }
  ASSERT_TRUE(outcomes.of(1).completed());
  EXPECT_EQ(outcomes.of(1).value(), 1);
  EXPECT_EQ(queued_bodies_run.load(), 0);

  // After shutdown every body is cancelled at once, on the submitting thread.
  std::thread::id completed_on;
  bool cancelled = false;
  runtime->run_blocking([] { return 5; },
                        [&](TaskOutcome<int> outcome) {
                          completed_on = std::this_thread::get_id();
                          cancelled = !outcome.completed() && outcome.failure() == TaskFailure::cancelled;
                        });
  // No wait is needed, since the cancelled completion has run before run_blocking returned.
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(completed_on, std::this_thread::get_id());
  runtime->shutdown();  // a second shutdown is harmless
}

TEST(TaskRuntime, DestroyingTheRuntimeCompletesEveryJobExactlyOnce) {
  std::atomic<int> completions{0};
  std::atomic<int> bodies{0};
  {
    // The inner scope destroys the runtime, which joins its threads before the counters are read.
    auto runtime = TaskRuntime::start(3);
    ASSERT_NE(runtime, nullptr);
    for (int i = 0; i < 200; ++i) {
      runtime->run_blocking(
          [&bodies] {
            ++bodies;
            // Keeps threads busy for a moment, so destruction can meet running and queued jobs
            // alike.
            std::this_thread::sleep_for(50us);
          },
          [&completions](TaskOutcome<std::monostate>) { ++completions; });
    }
  }
  // Run or cancelled, a job completes once, so this is exact; the count of bodies is only bounded,
  // because cancelled ones never run.
  EXPECT_EQ(completions.load(), 200);
  EXPECT_LE(bodies.load(), 200);
}

TEST(TaskRuntime, MoveOnlyBodiesAndCompletions) {
  auto runtime = TaskRuntime::start(1);
  ASSERT_NE(runtime, nullptr);
  std::promise<std::string> result;
  // The unique_ptr captures make both lambdas impossible to copy, so the test compiles only while
  // jobs are moved all the way into the pool.
  auto text = std::make_unique<std::string>("moved in");
  auto sink = std::make_unique<std::promise<std::string>*>(&result);
  runtime->run_blocking([text = std::move(text)] { return *text; },
                        [sink = std::move(sink)](TaskOutcome<std::string> outcome) {
                          (*sink)->set_value(std::move(outcome).value());
                        });
  auto value = result.get_future();
  ASSERT_EQ(value.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(value.get(), "moved in");
}

TEST(TaskRuntime, ShutdownFromAPoolThreadDoesNotDeadlock) {
  auto runtime = TaskRuntime::start(2);
  ASSERT_NE(runtime, nullptr);
  std::promise<void> done;
  TaskRuntime* raw = runtime.get();
  // The thread calling shutdown joins the other one and detaches itself, since it cannot join
  // itself. Stopping is looked at only between bodies, so this job still completes with its value.
  runtime->run_blocking([raw] { raw->shutdown(); }, [&done](TaskOutcome<std::monostate>) { done.set_value(); });
  auto finished = done.get_future();
  ASSERT_EQ(finished.wait_for(10s), std::future_status::ready);
  // The destructor calls shutdown again, which finds the joining already claimed and returns
  // without waiting for the detached thread.
  runtime.reset();  // the detached thread keeps only its own share of the queue
}

TEST(TaskRuntime, NeedsAtLeastOneThread) { EXPECT_EQ(TaskRuntime::start(0), nullptr); }

TEST(TaskRuntime, ThePoolGrowsWhileEveryThreadWaitsUpToItsCap) {
  constexpr int BODIES = 6;
  // One thread exists at first. Each later body finds fewer idle threads than queued jobs, so it
  // starts another: 1 + 5 = 6 threads, below the cap of 8.
  auto runtime = TaskRuntime::start(1, 8);
  ASSERT_NE(runtime, nullptr);
  Outcomes<int> outcomes;
  // Each body waits for all the others, as a dialog waits for the user.
  std::latch all_running(BODIES);
  for (int job = 0; job < BODIES; ++job) {
    runtime->run_blocking(
        [&all_running, job] {
          all_running.arrive_and_wait();
          return job;
        },
        outcomes.completion(job));
  }
  ASSERT_TRUE(outcomes.wait_for(BODIES));
  // Exact, because no thread could come free for reuse before the sixth body arrived, and started
  // threads stay.
  EXPECT_EQ(runtime->thread_count(), static_cast<std::size_t>(BODIES));

  // At the cap a body waits for a thread to come free.
  auto capped = TaskRuntime::start(1, 2);
  ASSERT_NE(capped, nullptr);
  Outcomes<int> more;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::latch both_waiting(2);
  std::atomic<bool> third_ran{false};
  for (int job = 0; job < 2; ++job) {
    capped->run_blocking(
        [&both_waiting, released, job] {
          both_waiting.count_down();
          released.wait();
          return job;
        },
        more.completion(job));
  }
  // Gives 2 on its first run and would give -1 on a second, so the value checked at the end also
  // shows that it ran once.
  capped->run_blocking([&third_ran] { return third_ran.exchange(true) ? -1 : 2; }, more.completion(2));
  // From here both threads are known to be held, and the third body can only be queued.
  both_waiting.wait();
  // Leaves time for the third body to show itself if the pool had started a thread beyond the cap.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(third_ran.load());
  EXPECT_EQ(capped->thread_count(), 2u);
  release.set_value();
  ASSERT_TRUE(more.wait_for(3));
  std::lock_guard lock(more.mutex);
  EXPECT_EQ(more.of(2).value(), 2);
}

TEST(TaskRuntime, ABodyHandedOffWithContinueHereRunsNextOnTheSameThread) {
  auto runtime = TaskRuntime::start(2);
  ASSERT_NE(runtime, nullptr);
  std::promise<std::pair<std::thread::id, std::thread::id>> threads;
  runtime->run_blocking(
      [&runtime, &threads] {
        const std::thread::id first = std::this_thread::get_id();
        // Must be alive when the inner body is submitted, not when it runs: the job is by then
        // stored with this thread. Without the guard it could go to the pool's other thread.
        TaskRuntime::ContinueHere continue_here;
        runtime->run_blocking([] { return std::this_thread::get_id(); },
                              [&threads, first](TaskOutcome<std::thread::id> outcome) {
                                threads.set_value({first, outcome.value()});
                              });
      },
      [](TaskOutcome<std::monostate>) {});
  auto ran = threads.get_future();
  ASSERT_EQ(ran.wait_for(10s), std::future_status::ready);
  const auto [first, second] = ran.get();
  EXPECT_EQ(first, second);

  // Off the pool it changes nothing.
  TaskRuntime::ContinueHere here;
  std::promise<std::thread::id> elsewhere;
  // The flag belongs to the submitting thread, which serves no pool queue, so this job takes the
  // ordinary way to a pool thread.
  runtime->run_blocking([] { return std::this_thread::get_id(); },
                        [&elsewhere](TaskOutcome<std::thread::id> outcome) { elsewhere.set_value(outcome.value()); });
  auto other = elsewhere.get_future();
  ASSERT_EQ(other.wait_for(10s), std::future_status::ready);
  EXPECT_NE(other.get(), std::this_thread::get_id());
}

// Bodies that come one at a time all go to the thread that went idle last,
// whose caches are warm, never round the pool.
TEST(TaskRuntime, ABodyGoesToTheThreadThatWentIdleLast) {
  constexpr std::size_t THREADS = 3;
  auto runtime = TaskRuntime::start(THREADS);
  ASSERT_NE(runtime, nullptr);
  // A completion runs before its thread goes back to waiting. Submitting as soon as the outcome
  // arrives could therefore find that thread still busy and pick another, so each round first
  // waits until all three are idle.
  const auto all_waiting = [&] {
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      if (runtime->waiting_count() == THREADS) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  };
  std::vector<std::thread::id> ran;
  for (int body = 0; body < 6; ++body) {
    // With A, B, C waiting and C on top, C takes the body and returns to the top, so the next
    // round picks C again.
    ASSERT_TRUE(all_waiting());
    std::promise<std::thread::id> thread;
    runtime->run_blocking([] { return std::this_thread::get_id(); },
                          [&thread](TaskOutcome<std::thread::id> outcome) { thread.set_value(outcome.value()); });
    auto done = thread.get_future();
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
    ran.push_back(done.get());
  }
  // Start-up order decides which thread is on top first, so the later runs are compared with the
  // first one.
  for (std::size_t body = 1; body < ran.size(); ++body) EXPECT_EQ(ran[body], ran[0]) << "body " << body;
}

}  // namespace
}  // namespace shell
