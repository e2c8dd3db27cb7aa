#include "inference/encoder/cnn_encoder.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "inference/encoder/encoder_paths.hpp"

namespace tessor::encoder {
namespace {

std::vector<EncoderPath> paths_on_this_machine() {
  std::vector<EncoderPath> paths = {EncoderPath::reference, EncoderPath::portable};
  if (avx2_supported()) paths.push_back(EncoderPath::avx2);
  return paths;
}

std::string path_name(EncoderPath path) {
  switch (path) {
    case EncoderPath::reference: return "reference";
    case EncoderPath::portable: return "portable";
    case EncoderPath::avx2: return "avx2";
  }
  return "?";
}

CnnParameters view(const CnnModel& model) { return CnnParameters(model.parameters); }

TokenRepresentation sequence_of(std::vector<std::uint8_t> ids, std::uint64_t token_count) {
  TokenRepresentation s;
  for (std::size_t i = 0; i < ids.size() && i < SEQUENCE_LENGTH; ++i) s.token_ids[i] = ids[i];
  s.token_count = token_count;
  return s;
}

float& weight(CnnModel& m, std::size_t f, std::size_t c, std::size_t k) {
  return m.parameters[CnnModel::conv_weight_index(f, c, k)];
}
float& embed(CnnModel& m, std::size_t t, std::size_t c) { return m.parameters[CnnModel::embedding_index(t, c)]; }

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

void expect_same_bits(const SourceEmbedding& actual, const SourceEmbedding& expected, const std::string& where) {
  for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
    ASSERT_EQ(bits(actual[f]), bits(expected[f])) << where << ", filter " << f << ": " << actual[f] << " vs "
                                                  << expected[f];
  }
}

// Token id 5 has a 1 in channel 0 and nothing else; filter 0 sums channel 0
// over the three taps, so its response counts the id-5 tokens in a window.
CnnModel counting_model() {
  CnnModel m;
  embed(m, 5, 0) = 1.0f;
  for (std::size_t k = 0; k < 3; ++k) weight(m, 0, 0, k) = 1.0f;
  return m;
}

TEST(CnnEncoder, SequencesWithoutWindowsGiveZeros) {
  CnnModel m = counting_model();
  m.conv_bias()[3] = 2.5f;  // a positive bias alone must not show through without a window
  for (std::uint64_t count : {0u, 1u, 2u}) {
    const TokenRepresentation s = sequence_of({5, 5}, count);
    for (EncoderPath path : paths_on_this_machine()) {
      const EncoderRun run = embed_with(path, view(m), s);
      ASSERT_FALSE(run.fault);
      expect_same_bits(run.embedding, SourceEmbedding{}, path_name(path) + " count " + std::to_string(count));
    }
  }
}

TEST(CnnEncoder, ThreeTokensGiveTheRectifiedBiasedSumOfTheirWindow) {
  CnnModel m;
  // Small integers keep every product and sum exact, so the expected values are plain.
  for (std::size_t t = 2; t < 5; ++t)
    for (std::size_t c = 0; c < 16; ++c) embed(m, t, c) = static_cast<float>((t * 7 + c * 3) % 5) - 2.0f;
  for (std::size_t f = 0; f < 32; ++f) {
    for (std::size_t c = 0; c < 16; ++c)
      for (std::size_t k = 0; k < 3; ++k) weight(m, f, c, k) = static_cast<float>((f + 2 * c + 5 * k) % 7) - 3.0f;
    m.conv_bias()[f] = static_cast<float>(f % 9) - 4.0f;
  }
  const std::uint8_t ids[3] = {2, 3, 4};
  SourceEmbedding expected{};
  bool some_negative = false;
  for (std::size_t f = 0; f < 32; ++f) {
    float sum = m.conv_bias()[f];
    for (std::size_t c = 0; c < 16; ++c)
      for (std::size_t k = 0; k < 3; ++k) sum += weight(m, f, c, k) * embed(m, ids[k], c);
    expected[f] = sum > 0 ? sum : 0.0f;
    some_negative |= sum < 0;
  }
  ASSERT_TRUE(some_negative);  // the fixture must exercise the rectifier

  // Ids beyond the token count are never read, whatever they hold.
  const TokenRepresentation s = sequence_of({2, 3, 4, 5, 5, 5}, 3);
  for (EncoderPath path : paths_on_this_machine()) {
    const EncoderRun run = embed_with(path, view(m), s);
    ASSERT_FALSE(run.fault);
    expect_same_bits(run.embedding, expected, path_name(path));
  }
}

TEST(CnnEncoder, PoolsTheLargestWindowAndSkipsTheSeamOfATruncatedSequence) {
  const CnnModel m = counting_model();
  std::vector<std::uint8_t> ids(SEQUENCE_LENGTH, 2);
  ids[510] = ids[511] = ids[512] = 5;  // three in a row only across the seam
  struct Case {
    std::uint64_t token_count;
    float filter0;
  };
  // Untruncated, the window at 510 holds all three; truncated, it and the
  // window at 511 straddle the seam and the best left is the window at 509.
  for (const Case c : {Case{1024, 3.0f}, Case{1025, 2.0f}, Case{90000, 2.0f}}) {
    const TokenRepresentation s = sequence_of(ids, c.token_count);
    for (EncoderPath path : paths_on_this_machine()) {
      const EncoderRun run = embed_with(path, view(m), s);
      ASSERT_FALSE(run.fault);
      EXPECT_EQ(run.embedding[0], c.filter0) << path_name(path) << " count " << c.token_count;
      EXPECT_EQ(bits(run.embedding[1]), 0u);
    }
  }
}

TEST(CnnEncoder, NonFiniteValuesReportTheFirstWindowAndFilter) {
  constexpr float big = 3.0e38f;
  struct Case {
    const char* name;
    void (*shape)(CnnModel&);
    std::vector<std::uint8_t> ids;
    EncoderFault fault;
  };
  const std::vector<Case> cases = {
      {"product overflows",
       [](CnnModel& m) {
         embed(m, 9, 4) = big;
         weight(m, 7, 4, 1) = 4.0f;
       },
       {2, 2, 9, 2}, EncoderFault{1, 7}},
      {"running sum overflows",
       [](CnnModel& m) {
         embed(m, 9, 0) = big;
         embed(m, 9, 1) = big;
         weight(m, 20, 0, 0) = 1.0f;
         weight(m, 20, 1, 0) = 1.0f;
       },
       {2, 2, 9, 2, 2}, EncoderFault{2, 20}},
      {"only the bias pushes it over",
       [](CnnModel& m) {
         embed(m, 9, 0) = big;
         weight(m, 3, 0, 2) = 1.0f;
         m.conv_bias()[3] = big;
       },
       {9, 2, 2, 9}, EncoderFault{1, 3}},
      {"overflow and cancellation give NaN",
       [](CnnModel& m) {
         embed(m, 9, 0) = big;
         weight(m, 30, 0, 0) = 2.0f;
         weight(m, 30, 0, 1) = -2.0f;
       },
       {2, 9, 9, 2}, EncoderFault{0, 30}},
      {"an earlier window beats a lower filter",
       [](CnnModel& m) {
         embed(m, 9, 0) = big;
         embed(m, 11, 0) = big;
         weight(m, 31, 0, 2) = 2.0f;  // id 9 at the last tap of window 0
         weight(m, 0, 0, 0) = 2.0f;   // id 11 at the first tap of window 3
       },
       {2, 2, 9, 11, 2, 2}, EncoderFault{0, 31}},
  };
  for (const Case& c : cases) {
    CnnModel m;
    c.shape(m);
    const TokenRepresentation s = sequence_of(c.ids, c.ids.size());
    for (EncoderPath path : paths_on_this_machine()) {
      const EncoderRun run = embed_with(path, view(m), s);
      ASSERT_TRUE(run.fault) << c.name << ", " << path_name(path);
      EXPECT_EQ(*run.fault, c.fault) << c.name << ", " << path_name(path) << ": window " << run.fault->window
                                     << " filter " << run.fault->filter;
    }
    auto result = cnn_embed_sequence(view(m), s);
    ASSERT_FALSE(result.ok()) << c.name;
    const ModelError error = std::move(result).error();
    EXPECT_TRUE(error.same_as(ModelError::non_finite_value(ModelError::STAGE_ENCODER, c.fault.filter))) << c.name;
  }
}

// (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11, which the first term
// cancels exactly; a fused multiply-add would keep the 2^-24 and, after the
// rectifier, show it in the embedding.
TEST(CnnEncoder, ProductsAreRoundedBeforeTheyAreAdded) {
  const float near_one = 1.0f + std::ldexp(1.0f, -12);
  CnnModel m;
  embed(m, 2, 6) = 1.0f;
  embed(m, 3, 6) = near_one;
  for (std::size_t f : {0u, 13u, 31u}) {
    weight(m, f, 6, 0) = -(1.0f + std::ldexp(1.0f, -11));
    weight(m, f, 6, 1) = near_one;
  }
  const TokenRepresentation s = sequence_of({2, 3, 2}, 3);
  for (EncoderPath path : paths_on_this_machine()) {
    const EncoderRun run = embed_with(path, view(m), s);
    ASSERT_FALSE(run.fault);
    expect_same_bits(run.embedding, SourceEmbedding{}, path_name(path));
  }
  auto result = cnn_embed_sequence(view(m), s);
  ASSERT_TRUE(result.ok());
  expect_same_bits(result.value(), SourceEmbedding{}, "cnn_embed_sequence");
}

// --- Differential test: every path against the literal loop. ---

float random_value(std::mt19937& rng, int regime) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 99);
  const int p = pick(rng);
  switch (regime) {
    case 0:  // ordinary trained-model magnitudes
      return unit(rng) * 0.5f;
    case 1:  // small integers and halves: many exact zeros and cancellations, both zero signs
      if (p < 10) return -0.0f;
      return static_cast<float>(std::uniform_int_distribution<int>(-4, 4)(rng)) * 0.5f;
    default: {  // extreme magnitudes, subnormals and the odd non-finite value
      if (p < 1) return std::numeric_limits<float>::infinity();
      if (p < 2) return std::numeric_limits<float>::quiet_NaN();
      if (p < 8) return unit(rng) * 1.0e-40f;
      const int exponent = std::uniform_int_distribution<int>(-60, 60)(rng);
      return std::ldexp(unit(rng), exponent);
    }
  }
}

CnnModel random_model(std::mt19937& rng) {
  CnnModel m;
  const int regime = std::uniform_int_distribution<int>(0, 2)(rng);
  for (float& v : m.parameters) v = random_value(rng, regime);
  if (regime == 2 && std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
    // Usually finite: make only a few rows huge, so that faults land at varied windows and filters.
    for (float& v : m.parameters) v = random_value(rng, 0);
    const std::size_t row = std::uniform_int_distribution<std::size_t>(1, 127)(rng);
    for (std::size_t c = 0; c < 16; ++c) embed(m, row, c) = std::ldexp(random_value(rng, 0), 126);
  }
  for (std::size_t c = 0; c < 16; ++c) embed(m, 0, c) = 0.0f;
  return m;
}

TokenRepresentation random_sequence(std::mt19937& rng) {
  TokenRepresentation s;
  const int shape = std::uniform_int_distribution<int>(0, 5)(rng);
  // Few distinct ids means many repeated windows, which the fast paths skip.
  const int alphabet = shape < 2 ? 128 : std::uniform_int_distribution<int>(2, 12)(rng);
  std::uniform_int_distribution<int> id(0, alphabet - 1);
  static constexpr std::uint64_t short_counts[] = {0, 1, 2, 3, 4, 5, 7, 100, 511, 512, 513, 514, 1022, 1023, 1024};
  std::uint64_t count = 0;
  switch (shape) {
    case 0: count = 1024; break;
    case 1: count = std::uniform_int_distribution<std::uint64_t>(1025, 20000)(rng); break;
    case 2: count = short_counts[std::uniform_int_distribution<std::size_t>(0, std::size(short_counts) - 1)(rng)]; break;
    default: count = std::uniform_int_distribution<std::uint64_t>(0, 1400)(rng); break;
  }
  for (std::size_t i = 0; i < SEQUENCE_LENGTH; ++i) s.token_ids[i] = static_cast<std::uint8_t>(id(rng));
  if (count < SEQUENCE_LENGTH) {
    // Positions past the count are padding, though the encoder must not read them anyway.
    for (std::size_t i = count; i < SEQUENCE_LENGTH; ++i) s.token_ids[i] = shape == 5 ? 7 : PAD_ID;
  }
  s.token_count = count;
  return s;
}

TEST(CnnEncoder, FastPathsMatchTheLiteralLoopBitForBit) {
  std::mt19937 rng(20261130);
  const std::vector<EncoderPath> paths = paths_on_this_machine();
  int faults = 0;
  int successes = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const CnnModel m = random_model(rng);
    for (int round = 0; round < 3; ++round) {
      const TokenRepresentation s = random_sequence(rng);
      const EncoderRun expected = embed_reference(view(m), s);
      (expected.fault ? faults : successes) += 1;
      for (EncoderPath path : paths) {
        if (path == EncoderPath::reference) continue;
        const std::string where = path_name(path) + ", trial " + std::to_string(trial) + "." + std::to_string(round);
        const EncoderRun actual = embed_with(path, view(m), s);
        ASSERT_EQ(actual.fault.has_value(), expected.fault.has_value()) << where;
        if (expected.fault) {
          ASSERT_EQ(*actual.fault, *expected.fault) << where;
        } else {
          expect_same_bits(actual.embedding, expected.embedding, where);
        }
      }
    }
  }
  // The generator must reach both outcomes for the comparison to mean anything.
  EXPECT_GT(faults, 50);
  EXPECT_GT(successes, 300);
}

}  // namespace
}  // namespace tessor::encoder
