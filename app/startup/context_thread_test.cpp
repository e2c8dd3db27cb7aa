/*
 * Checks the context thread through both of its entry points: the thread and stack that a build
 * gets, the return of its result, and the two kinds of failure.
 */
#include "app/startup/context_thread.hpp"

#include <pthread.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessor::startup {
namespace {

// Reads the running thread's actual attributes through a GNU extension. Returns 0 if they can't be
// read, which fails the lower bound in the test below.
std::size_t current_stack_size() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

TEST(ContextThread, BuildsOnAnotherThreadWithAnEightMebibyteStack) {
  const std::thread::id caller = std::this_thread::get_id();
  auto result = build_on_context_thread([&] {
    EXPECT_NE(std::this_thread::get_id(), caller);
    return current_stack_size();
  });
  ASSERT_EQ(result.index(), 0u);
  EXPECT_GE(std::get<0>(result), CONTEXT_THREAD_STACK_BYTES);
  // Leaves up to 1 MiB for rounding by the system, while a much larger stack still fails.
  EXPECT_LT(std::get<0>(result), CONTEXT_THREAD_STACK_BYTES + 1024u * 1024u);
}

TEST(ContextThread, TheResultMovesBackToTheCaller) {
  auto result = build_on_context_thread([] { return std::string(100000, 'x'); });
  ASSERT_EQ(result.index(), 0u);
  EXPECT_EQ(std::get<0>(result).size(), 100000u);
}

TEST(ContextThread, AFailingBuildIsReportedNotPropagated) {
  // The explicit int is needed: a lambda that only throws would deduce void, which std::optional
  // can't hold.
  auto result = build_on_context_thread([]() -> int { throw std::runtime_error("broken context"); });
  ASSERT_EQ(result.index(), 1u);
  EXPECT_EQ(std::get<1>(result).reason, ContextThreadError::Reason::failed);
}

TEST(ContextThread, AStackTheSystemRefusesIsACreationFailure) {
  // Below PTHREAD_STACK_MIN the stack size is refused before any thread exists.
  bool ran = false;
  // One byte makes pthread_attr_setstacksize return EINVAL, so pthread_create is skipped and the
  // body never runs.
  const std::optional<ContextThreadError> error = run_on_thread_with_stack(1, [&] { ran = true; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->reason, ContextThreadError::Reason::cannot_create);
  EXPECT_EQ(error->system_error, EINVAL);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tessor::startup
