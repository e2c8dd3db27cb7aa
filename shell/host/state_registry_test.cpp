/*
 * Checks the registry first from one thread, offering values by both registration routes and
 * reading back the survivor, then from eight threads racing to register the same type.
 */
#include "shell/host/state_registry.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

struct Counted {
  // Static, because a refused emplace leaves no object that could be asked whether it was built.
  static inline std::atomic<int> built{0};
  explicit Counted(int v) : value(v) { ++built; }
  int value;
  std::mutex lock;  // state like the application's: neither copyable nor movable
};

TEST(StateRegistry, TheFirstValueOfATypeWins) {
  StateRegistry registry;
  EXPECT_FALSE(registry.get<std::string>());
  EXPECT_EQ(registry.manage(std::make_shared<std::string>("first")), Registration::added);
  EXPECT_EQ(registry.manage(std::make_shared<std::string>("second")), Registration::already_managed);
  EXPECT_EQ(registry.emplace<std::string>("third"), Registration::already_managed);
  const std::shared_ptr<std::string> kept = registry.get<std::string>();
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, "first");
  // An empty pointer is refused before the map is touched, so int stays unmanaged.
  EXPECT_EQ(registry.manage(std::shared_ptr<int>()), Registration::failed);
  EXPECT_FALSE(registry.get<int>());

  // Types are told apart exactly; the same object comes back each time.
  EXPECT_EQ(registry.emplace<Counted>(1), Registration::added);
  // Compared later as a difference, so objects built earlier in the process do not matter.
  const int built = Counted::built.load();
  EXPECT_EQ(registry.emplace<Counted>(2), Registration::already_managed);
  EXPECT_EQ(Counted::built.load(), built);  // a refused emplace builds nothing
  const std::shared_ptr<Counted> counted = registry.get<Counted>();
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->value, 1);
  EXPECT_EQ(registry.get<Counted>().get(), registry.get<Counted>().get());
  // typeid ignores top-level const, so both look-ups use the same key.
  EXPECT_EQ(registry.get<const Counted>().get(), registry.get<Counted>().get());
}

TEST(StateRegistry, ConcurrentRegistrationsKeepExactlyOne) {
  StateRegistry registry;
  std::atomic<int> added{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&registry, &added, t] {
      for (int i = 0; i < 200; ++i) {
        // Of the 8 * 200 = 1600 offers only one may be added.
        if (registry.manage(std::make_shared<int>(t)) == Registration::added) ++added;
        const std::shared_ptr<int> seen = registry.get<int>();
        // A failed ASSERT returns from the lambda only; the thread ends and the join below still
        // completes.
        ASSERT_TRUE(seen);
        ASSERT_EQ(seen.get(), registry.get<int>().get());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(added.load(), 1);
}

}  // namespace
}  // namespace shell
