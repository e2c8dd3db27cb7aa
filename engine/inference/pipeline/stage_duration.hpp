#pragma once
// Laps of the pair pipeline, all read from one monotonic clock.

#include <chrono>
#include <cstdint>

namespace tessor {

// Whole seconds and the nanoseconds beyond them (below 1,000,000,000).
struct StageDuration {
  std::uint64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  friend bool operator==(const StageDuration&, const StageDuration&) = default;
};

using StageClock = std::chrono::steady_clock;

// The time from `start` to `end`; zero when `end` is not after `start`.
inline StageDuration lap_between(StageClock::time_point start, StageClock::time_point end) noexcept {
  if (end <= start) return {};
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  const auto ns = static_cast<std::uint64_t>(elapsed);
  return {ns / 1'000'000'000u, static_cast<std::uint32_t>(ns % 1'000'000'000u)};
}

}  // namespace tessor
