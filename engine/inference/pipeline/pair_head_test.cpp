/*
 * Tests the comparison head on hand-made embeddings, with no encoder or lexer involved. One group
 * forces each kind of non-finite value and checks the stage and index reported. The others pin
 * down the arithmetic: separate rounding of products, saturation at both ends, and the sigmoid's
 * choice of branch. They compare exact values, since the differences they look for are in the last
 * bit.
 */
#include "inference/pipeline/pair_head.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>


namespace tessor {
namespace {

using Weights = std::array<float, FILTER_COUNT>;
constexpr float inf = std::numeric_limits<float>::infinity();

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(PairHead, NonFiniteValuesReportTheirStageAndIndex) {
  struct Case {
    const char* name;
    void (*shape)(SourceEmbedding& a, SourceEmbedding& b, Weights& w, float& bias);
    std::uint64_t stage;
    std::uint64_t index;
  };
  // The first case spoils features 4 and 9 and expects 4, so the lowest index wins. The stages are
  // written as plain numbers, so renumbering them would fail here.
  const std::vector<Case> cases = {
      {"infinite difference", [](SourceEmbedding& a, SourceEmbedding&, Weights&, float&) { a[4] = inf; a[9] = inf; },
       12, 4},
      {"infinity minus infinity", [](SourceEmbedding& a, SourceEmbedding& b, Weights&,
                                     float&) { a[2] = b[2] = inf; },
       12, 2},
      {"difference overflows", [](SourceEmbedding& a, SourceEmbedding& b, Weights&,
                                  float&) { a[7] = 3.0e38f; b[7] = -3.0e38f; },
       12, 7},
      {"product overflows", [](SourceEmbedding& a, SourceEmbedding&, Weights& w,
                               float&) { a[5] = 2.0f; w[5] = 3.0e38f; },
       13, 5},
      {"NaN weight times a zero feature", [](SourceEmbedding&, SourceEmbedding&, Weights& w,
                                             float&) { w[11] = std::numeric_limits<float>::quiet_NaN(); },
       13, 11},
      {"running sum overflows", [](SourceEmbedding& a, SourceEmbedding&, Weights& w, float&) {
         // Each product is 2.0e38 and finite. The sum reaches 4.0e38 at term 9, above the float
         // maximum of about 3.4e38, so the index is that of the second term.
         a[3] = a[9] = 1.0f;
         w[3] = w[9] = 2.0e38f;
       },
       13, 9},
      {"only the bias pushes it over", [](SourceEmbedding& a, SourceEmbedding&, Weights& w, float& bias) {
         // The last term leaves a finite 3.0e38, and only adding the equal bias overflows. The
         // index is therefore one past the last feature.
         a[31] = 1.0f;
         w[31] = 3.0e38f;
         bias = 3.0e38f;
       },
       13, HEAD_BIAS_TERM},
      {"infinite bias", [](SourceEmbedding&, SourceEmbedding&, Weights&, float& bias) { bias = -inf; }, 13,
       HEAD_BIAS_TERM},
  };
  // The starting values give a finite score, so each failure comes from what the case's shape
  // function changes.
  for (const Case& c : cases) {
    SourceEmbedding a{};
    SourceEmbedding b{};
    Weights w{};
    w.fill(0.25f);
    float bias = 0.5f;
    c.shape(a, b, w, bias);
    auto result = score_embedding_pair(a, b, w, bias);
    ASSERT_FALSE(result.ok()) << c.name;
    const ModelError error = std::move(result).error();
    EXPECT_TRUE(error.same_as(ModelError::non_finite_value(c.stage, c.index)))
        << c.name << ": stage " << error.first() << " index " << error.second();
  }
}

// (1 + 2^-12)^2 rounds to 1 + 2^-11, which the first term cancels exactly; a
// fused multiply-add would leave 2^-24 in the logit.
TEST(PairHead, ProductsAreRoundedBeforeTheyAreAdded) {
  // The exact square is 1 + 2^-11 + 2^-24. The last part is half a unit in the last place, and the
  // tie goes to the even neighbour, 1 + 2^-11.
  const float near_one = 1.0f + std::ldexp(1.0f, -12);
  SourceEmbedding a{};
  SourceEmbedding b{};
  a[0] = 1.0f;
  b[1] = near_one;  // the feature is |a - b|, so either side may hold it
  Weights w{};
  w[0] = -(1.0f + std::ldexp(1.0f, -11));
  w[1] = near_one;
  auto result = score_embedding_pair(a, b, w, 0.0f);
  ASSERT_TRUE(result.ok());
  const HeadOutput out = result.value();
  EXPECT_EQ(bits(out.logit), 0u) << out.logit;
  EXPECT_EQ(out.score, 0.5f);
}

TEST(PairHead, SaturatedScoresAreValid) {
  struct Case {
    float bias;
    float score;
  };
  // At 100, expf(-100) is too small to change 1, so the score is exactly 1. At -200, expf gives 0
  // and so does the quotient. Both ends are valid probabilities.
  for (const Case c : {Case{0.0f, 0.5f}, Case{-0.0f, 0.5f}, Case{100.0f, 1.0f}, Case{-200.0f, 0.0f}}) {
    auto result = score_embedding_pair(SourceEmbedding{}, SourceEmbedding{}, Weights{}, c.bias);
    ASSERT_TRUE(result.ok()) << c.bias;
    const HeadOutput out = result.value();
    EXPECT_EQ(bits(out.logit), bits(0.0f + c.bias));  // the sum starts at +0
    EXPECT_EQ(out.score, c.score) << c.bias;
  }
  // Called directly because the head's sum turns a -0 bias into +0, so the loop above never passes
  // negative zero to the sigmoid.
  EXPECT_EQ(stable_sigmoid(-0.0f), 0.5f);
}

// Both branches are the same function on paper; the sign of the logit picks
// which rounding the score gets, and the denominator is rounded to binary32.
TEST(PairHead, SigmoidBranchesOnTheSignAndRoundsTheDenominator) {
  bool branch_matters = false;
  bool rounding_matters = false;
  for (float x = -30.0f; x <= 30.0f; x += 0.37f) {
    volatile float v = x;  // keeps expf a library call, not a compile-time constant
    const float score = stable_sigmoid(v);
    // Taking the absolute value gives the exponential that either branch uses, so one `e` serves
    // both signs.
    const float e = ::expf(-std::fabs(v));
    const float denominator = 1.0f + e;
    const float expected = x >= 0 ? 1.0f / denominator : e / denominator;
    ASSERT_EQ(bits(score), bits(expected)) << x;
    const float other_branch = x >= 0 ? e / denominator : 1.0f / (1.0f + ::expf(-v));
    branch_matters |= x < 0 && bits(other_branch) != bits(score);
    // Here the denominator stays in double and only the quotient is rounded to float. A different
    // result at some point shows that the early rounding can be observed.
    const float wide = static_cast<float>(static_cast<double>(x >= 0 ? 1.0f : e) / (1.0 + static_cast<double>(e)));
    rounding_matters |= bits(wide) != bits(score);
  }
  // Without these the sweep could not tell the readings apart.
  EXPECT_TRUE(branch_matters);
  EXPECT_TRUE(rounding_matters);
}

}  // namespace
}  // namespace tessor
