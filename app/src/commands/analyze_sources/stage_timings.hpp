#pragma once
// The pipeline's four stage laps as the nanosecond counts the page reads.

#include <optional>

#include "app/src/commands/analyze_sources/analysis_record.hpp"
#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"
#include "inference/pipeline/stage_duration.hpp"

namespace tessor {

// Largest count the page reads exactly as a JavaScript number.
inline constexpr std::uint64_t MAX_EXACT_NANOSECONDS = (std::uint64_t{1} << 53) - 1;

// Whole nanoseconds of one lap; none on overflow.
std::optional<std::uint64_t> lap_nanoseconds(const StageDuration& lap) noexcept;

// Fails with CABREL_INTERNAL when a stage lap is absent, a lap overflows or
// exceeds 2^53 - 1, or the three stages add up to more than the total.
Result<StageTimings, AppError> convert_timings(const std::optional<StageDuration>& validate,
                                               const std::optional<StageDuration>& represent,
                                               const std::optional<StageDuration>& infer,
                                               const StageDuration& total) noexcept;

}  // namespace tessor
