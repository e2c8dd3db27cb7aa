// AVX2 encoder: one 8-lane register per 8 filters, four per window, two
// windows at a time so that eight independent sums keep both adders busy.
// Each lane adds its filter's 48 products in the written order; products
// and sums are separate instructions (this file is built for AVX2 without
// FMA, and the engine flags forbid contraction).
//
// Only the kernel functions carry the AVX2 target, so nothing this file
// shares with the rest of the program (inline functions of headers) is ever
// compiled with instructions an older processor lacks.

#include <immintrin.h>

#include "inference/encoder/encoder_paths.hpp"
#include "inference/encoder/encoder_plan.hpp"

#define TESSOR_AVX2 __attribute__((target("avx2")))
#define TESSOR_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace tessor::encoder {

namespace {

constexpr std::size_t GROUPS = FILTER_COUNT / 8;

struct Sums {
  __m256 v[GROUPS];
};

// One term for both windows: the weights of 8 filters per register, the
// window's embedding value broadcast.
#define TESSOR_TERM(w, xa, xb)                                      \
  do {                                                              \
    const __m256 w0 = _mm256_load_ps(w);                            \
    const __m256 w1 = _mm256_load_ps((w) + 8);                      \
    const __m256 w2 = _mm256_load_ps((w) + 16);                     \
    const __m256 w3 = _mm256_load_ps((w) + 24);                     \
    const __m256 va = _mm256_broadcast_ss(xa);                      \
    const __m256 vb = _mm256_broadcast_ss(xb);                      \
    a0 = _mm256_add_ps(a0, _mm256_mul_ps(w0, va));                  \
    a1 = _mm256_add_ps(a1, _mm256_mul_ps(w1, va));                  \
    a2 = _mm256_add_ps(a2, _mm256_mul_ps(w2, va));                  \
    a3 = _mm256_add_ps(a3, _mm256_mul_ps(w3, va));                  \
    b0 = _mm256_add_ps(b0, _mm256_mul_ps(w0, vb));                  \
    b1 = _mm256_add_ps(b1, _mm256_mul_ps(w1, vb));                  \
    b2 = _mm256_add_ps(b2, _mm256_mul_ps(w2, vb));                  \
    b3 = _mm256_add_ps(b3, _mm256_mul_ps(w3, vb));                  \
  } while (false)

// Filter sums of the windows whose ids start at `pa` and `pb`, bias included.
// Named registers, because GCC keeps arrays of sums in memory; and a rolled
// channel loop, because the fully unrolled body is too large for the
// decoded-instruction cache and starves the adders.
TESSOR_AVX2_INLINE void window_pair(const TermMajorWeights& weights, const float* embedding, const float* bias,
                                    const std::uint8_t* pa, const std::uint8_t* pb, Sums& a, Sums& b) {
  const float* a_0 = embedding + EMBEDDING_WIDTH * pa[0];
  const float* a_1 = embedding + EMBEDDING_WIDTH * pa[1];
  const float* a_2 = embedding + EMBEDDING_WIDTH * pa[2];
  const float* b_0 = embedding + EMBEDDING_WIDTH * pb[0];
  const float* b_1 = embedding + EMBEDDING_WIDTH * pb[1];
  const float* b_2 = embedding + EMBEDDING_WIDTH * pb[2];
  __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), a3 = _mm256_setzero_ps();
  __m256 b0 = _mm256_setzero_ps(), b1 = _mm256_setzero_ps(), b2 = _mm256_setzero_ps(), b3 = _mm256_setzero_ps();
#pragma GCC unroll 1
  for (std::size_t c = 0; c < EMBEDDING_WIDTH; ++c) {
    TESSOR_TERM(weights.values[3 * c + 0], a_0 + c, b_0 + c);
    TESSOR_TERM(weights.values[3 * c + 1], a_1 + c, b_1 + c);
    TESSOR_TERM(weights.values[3 * c + 2], a_2 + c, b_2 + c);
  }
  const __m256 bias0 = _mm256_loadu_ps(bias);
  const __m256 bias1 = _mm256_loadu_ps(bias + 8);
  const __m256 bias2 = _mm256_loadu_ps(bias + 16);
  const __m256 bias3 = _mm256_loadu_ps(bias + 24);
  a.v[0] = _mm256_add_ps(a0, bias0);
  a.v[1] = _mm256_add_ps(a1, bias1);
  a.v[2] = _mm256_add_ps(a2, bias2);
  a.v[3] = _mm256_add_ps(a3, bias3);
  b.v[0] = _mm256_add_ps(b0, bias0);
  b.v[1] = _mm256_add_ps(b1, bias1);
  b.v[2] = _mm256_add_ps(b2, bias2);
  b.v[3] = _mm256_add_ps(b3, bias3);
}

#undef TESSOR_TERM

// Bit f set when filter f's sum is infinite or NaN (all exponent bits set).
TESSOR_AVX2_INLINE std::uint32_t non_finite_filters(const Sums& s) {
  const __m256i exponent = _mm256_set1_epi32(0x7F800000);
  std::uint32_t mask = 0;
  for (std::size_t g = 0; g < GROUPS; ++g) {
    const __m256i bits = _mm256_and_si256(_mm256_castps_si256(s.v[g]), exponent);
    const __m256i hit = _mm256_cmpeq_epi32(bits, exponent);
    mask |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(hit))) << (8 * g);
  }
  return mask;
}

// max(sum, pooled) with pooled as the second operand: a sum at or below
// zero leaves pooled (never below +0) as it is, exactly as rectifying first.
TESSOR_AVX2_INLINE void pool(const Sums& s, __m256* pooled) {
  for (std::size_t g = 0; g < GROUPS; ++g) pooled[g] = _mm256_max_ps(s.v[g], pooled[g]);
}

TESSOR_AVX2 bool encode_windows(const TermMajorWeights& weights, const float* embedding, const float* bias,
                                const std::uint8_t* ids, const WindowPlan& plan, float* out, EncoderFault& fault) {
  __m256 pooled[GROUPS];
  for (std::size_t g = 0; g < GROUPS; ++g) pooled[g] = _mm256_setzero_ps();

  for (std::size_t w = 0; w < plan.count; w += 2) {
    const std::size_t pa = plan.starts[w];
    // An odd last window is paired with itself.
    const std::size_t pb = w + 1 < plan.count ? plan.starts[w + 1] : pa;
    Sums a;
    Sums b;
    window_pair(weights, embedding, bias, ids + pa, ids + pb, a, b);
    const std::uint32_t bad_a = non_finite_filters(a);
    const std::uint32_t bad_b = non_finite_filters(b);
    if ((bad_a | bad_b) != 0) {
      fault = bad_a != 0 ? EncoderFault{pa, static_cast<std::size_t>(__builtin_ctz(bad_a))}
                         : EncoderFault{pb, static_cast<std::size_t>(__builtin_ctz(bad_b))};
      return false;
    }
    pool(a, pooled);
    pool(b, pooled);
  }
  for (std::size_t g = 0; g < GROUPS; ++g) _mm256_storeu_ps(out + 8 * g, pooled[g]);
  return true;
}

}  // namespace

EncoderRun embed_avx2(CnnParameters parameters, const TokenRepresentation& sequence) noexcept {
  TermMajorWeights weights;
  transpose_conv_weights(parameters, weights);
  WindowPlan plan;
  plan_distinct_windows(sequence, plan);

  EncoderRun run;
  EncoderFault fault{};
  if (!encode_windows(weights, parameters.data() + CnnModel::EMBEDDING_OFFSET,
                      parameters.data() + CnnModel::CONV_BIAS_OFFSET, sequence.token_ids.data(), plan,
                      run.embedding.data(), fault)) {
    run.fault = fault;
  }
  return run;
}

bool avx2_supported() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace tessor::encoder
