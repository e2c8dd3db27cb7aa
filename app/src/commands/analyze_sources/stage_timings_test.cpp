// Stage laps to nanoseconds, the class decision and the parity tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/src/commands/analyze_sources/stage_timings.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

TEST(ConvertTimings, AcceptsConsistentLapsAndRefusesTheRest) {
  using Lap = std::optional<StageDuration>;
  // Comes to 2,000,000,500 ns, the figure that the stage sums in the cases are measured against.
  const StageDuration total{2, 500};
  const std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* what;
    // The stages are optional so that a case can leave one out; the total is always given, as in
    // convert_timings itself.
    Lap validate, represent, infer;
    StageDuration total;
    std::optional<StageTimings> expected;
  };
  // The limits are met from both sides. u64_max / 10^9 is 18,446,744,073 seconds: one second more
  // overflows the multiplication, while that count with 999,999,999 ns passes it and overflows the
  // addition. 9,007,199 s and 254,740,991 ns make exactly 2^53 - 1, which is accepted, and one
  // nanosecond more is refused.
  const Case cases[] = {
      {"seconds and nanoseconds combine", StageDuration{0, 7}, StageDuration{1, 999'999'999}, StageDuration{0, 1},
       total, StageTimings{7, 1'999'999'999, 1, 2'000'000'500}},
      {"stages may fill the total exactly", StageDuration{1, 0}, StageDuration{1, 0}, StageDuration{0, 500}, total,
       StageTimings{1'000'000'000, 1'000'000'000, 500, 2'000'000'500}},
      {"all zero", StageDuration{}, StageDuration{}, StageDuration{}, StageDuration{}, StageTimings{}},
      {"validate absent", std::nullopt, StageDuration{}, StageDuration{}, total, std::nullopt},
      {"represent absent", StageDuration{}, std::nullopt, StageDuration{}, total, std::nullopt},
      {"infer absent", StageDuration{}, StageDuration{}, std::nullopt, total, std::nullopt},
      {"stages exceed the total by one", StageDuration{1, 0}, StageDuration{1, 0}, StageDuration{0, 501}, total,
       std::nullopt},
      {"seconds overflow 64 bits", StageDuration{u64_max / 1'000'000'000 + 1, 0}, StageDuration{}, StageDuration{},
       StageDuration{u64_max / 1'000'000'000 + 1, 0}, std::nullopt},
      {"adding the nanoseconds overflows", StageDuration{}, StageDuration{}, StageDuration{},
       StageDuration{u64_max / 1'000'000'000, 999'999'999}, std::nullopt},
      {"total of exactly 2^53 - 1", StageDuration{}, StageDuration{}, StageDuration{},
       StageDuration{9'007'199, 254'740'991}, StageTimings{0, 0, 0, 9'007'199'254'740'991}},
      {"total of 2^53", StageDuration{}, StageDuration{}, StageDuration{}, StageDuration{9'007'199, 254'740'992},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto converted = convert_timings(c.validate, c.represent, c.infer, c.total);
    // An empty expectation means refusal, and each kind of refusal is expected to give the same
    // INTERNAL error.
    if (c.expected) {
      ASSERT_TRUE(converted.ok());
      EXPECT_EQ(converted.value(), *c.expected);
    } else {
      ASSERT_FALSE(converted.ok());
      EXPECT_EQ(converted.error(), app_errors::INTERNAL);
    }
  }
}

TEST(Prediction, BoundaryBelongsToClassOneAndNaNToClassZero) {
  // 0.625 has an exact binary form, so a score equal to the threshold gives a margin of exactly
  // 0.0 and can be compared without a tolerance.
  const Prediction at = make_prediction(0.625, 0.5f, 0.625, 10);
  EXPECT_EQ(at.class_id, 1);
  EXPECT_EQ(at.signed_margin, 0.0);
  EXPECT_EQ(at.logit, 0.5);
  EXPECT_EQ(at.parity_tolerance, 1e-5);

  // The closest double below the threshold: the smallest possible shortfall must already give
  // class 0.
  EXPECT_EQ(make_prediction(std::nextafter(0.625, 0.0), 0.f, 0.625, 10).class_id, 0);
  // Ordered comparisons with NaN are false, so a class decided by score >= threshold falls to 0
  // whichever side is NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(make_prediction(nan, 0.f, 0.5, 10).class_id, 0);
  EXPECT_EQ(make_prediction(0.9, 0.f, nan, 10).class_id, 0);

  // Experiments outside 1..10 have no tolerance; the table's odd entries hold.
  EXPECT_EQ(make_prediction(0.5, 0.f, 0.5, 0).parity_tolerance, std::nullopt);
  EXPECT_EQ(make_prediction(0.5, 0.f, 0.5, 11).parity_tolerance, std::nullopt);
  // Experiment 1 is held to a tolerance a thousand times tighter than experiments 3 and 10.
  EXPECT_EQ(make_prediction(0.5, 0.f, 0.5, 1).parity_tolerance, 1e-8);
  EXPECT_EQ(make_prediction(0.5, 0.f, 0.5, 3).parity_tolerance, 1e-5);
}

}  // namespace
}  // namespace tessor
