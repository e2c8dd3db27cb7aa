/*
 * Turns the pipeline's laps into plain nanosecond counts and refuses a set that is incomplete, out
 * of range or inconsistent. Each lap goes through a checked 64-bit conversion and the exact-number
 * limit before the stages are summed against the total.
 */
#include "app/src/commands/analyze_sources/stage_timings.hpp"

#include "app/src/errors/error_table.hpp"

#include <array>

namespace tessor {

std::optional<std::uint64_t> lap_nanoseconds(const StageDuration& lap) noexcept {
  constexpr std::uint64_t NS_PER_SECOND = 1'000'000'000;
  std::uint64_t whole = 0;
  if (__builtin_mul_overflow(lap.seconds, NS_PER_SECOND, &whole)) return std::nullopt;
  std::uint64_t sum = 0;
  // Needed besides the first check: 18,446,744,073 seconds still fit as nanoseconds but leave room
  // for only 709,551,615 more.
  if (__builtin_add_overflow(whole, std::uint64_t{lap.nanoseconds}, &sum)) return std::nullopt;
  return sum;
}

Result<StageTimings, AppError> convert_timings(const std::optional<StageDuration>& validate,
                                               const std::optional<StageDuration>& represent,
                                               const std::optional<StageDuration>& infer,
                                               const StageDuration& total) noexcept {
  if (!validate || !represent || !infer) return fail(app_errors::INTERNAL);
  // The total must stay last, since the sum check and the returned fields rely on this order.
  const std::array<const StageDuration*, 4> laps = {&*validate, &*represent, &*infer, &total};
  std::array<std::uint64_t, 4> ns{};
  for (std::size_t i = 0; i < laps.size(); ++i) {
    const auto converted = lap_nanoseconds(*laps[i]);
    if (!converted || *converted > MAX_EXACT_NANOSECONDS) return fail(app_errors::INTERNAL);
    ns[i] = *converted;
  }
  // Each term is below 2^53, so the sum cannot overflow.
  if (ns[0] + ns[1] + ns[2] > ns[3]) return fail(app_errors::INTERNAL);
  return StageTimings{ns[0], ns[1], ns[2], ns[3]};
}

}  // namespace tessor
