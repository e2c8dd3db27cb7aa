// AVX2 encoder: one 8-lane register per 8 filters, four per window, two
// windows at a time so that eight independent sums keep both adders busy.
// Each lane adds its filter's 48 products channel by channel, tap by tap, as
// the reference loop does; products and sums are separate instructions (this
// file is built for AVX2 without FMA, and the engine flags forbid contraction).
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
// window's embedding value broadcast. Two empty asm statements steer GCC:
// the first keeps the weights in registers (folded into the multiplies they
// would be loaded twice, and loads rather than arithmetic would bound the
// loop); the second pins the sums at the end of the term, so the next terms'
// loads are not hoisted above this term's arithmetic, which runs out of
// registers and spills the sums. Neither emits an instruction.
#define TESSOR_TERM(w, xa, xb)                                                               \
  do {                                                                                       \
    __m256 w0 = _mm256_load_ps(w);                                                           \
    __m256 w1 = _mm256_load_ps((w) + 8);                                                     \
    __m256 w2 = _mm256_load_ps((w) + 16);                                                    \
    __m256 w3 = _mm256_load_ps((w) + 24);                                                    \
    __asm__("" : "+x"(w0), "+x"(w1), "+x"(w2), "+x"(w3));                                    \
    const __m256 va = _mm256_broadcast_ss(xa);                                               \
    const __m256 vb = _mm256_broadcast_ss(xb);                                               \
    a0 = _mm256_add_ps(a0, _mm256_mul_ps(w0, va));                                           \
    a1 = _mm256_add_ps(a1, _mm256_mul_ps(w1, va));                                           \
    a2 = _mm256_add_ps(a2, _mm256_mul_ps(w2, va));                                           \
    a3 = _mm256_add_ps(a3, _mm256_mul_ps(w3, va));                                           \
    b0 = _mm256_add_ps(b0, _mm256_mul_ps(w0, vb));                                           \
    b1 = _mm256_add_ps(b1, _mm256_mul_ps(w1, vb));                                           \
    b2 = _mm256_add_ps(b2, _mm256_mul_ps(w2, vb));                                           \
    b3 = _mm256_add_ps(b3, _mm256_mul_ps(w3, vb));                                           \
    __asm__ volatile("" : "+x"(a0), "+x"(a1), "+x"(a2), "+x"(a3), "+x"(b0), "+x"(b1), "+x"(b2), \
                     "+x"(b3));                                                              \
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
#pragma GCC unroll 4
  for (std::size_t g = 0; g < GROUPS; ++g) {
    const __m256i bits = _mm256_and_si256(_mm256_castps_si256(s.v[g]), exponent);
    const __m256i hit = _mm256_cmpeq_epi32(bits, exponent);
    mask |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(hit))) << (8 * g);
  }
  return mask;
}

// Largest magnitude seen, as bits: a finite binary32 has magnitude bits below
// 0x7F800000, an infinity or NaN at or above. Integer maximum, so a NaN sticks.
TESSOR_AVX2_INLINE __m256i track_magnitude(__m256i seen, const Sums& s) {
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
#pragma GCC unroll 4
  for (std::size_t g = 0; g < GROUPS; ++g) {
    seen = _mm256_max_epi32(seen, _mm256_and_si256(_mm256_castps_si256(s.v[g]), magnitude));
  }
  return seen;
}

// max(sum, pooled) with pooled as the second operand: a sum at or below
// zero leaves pooled (never below +0) as it is, exactly as rectifying first.
TESSOR_AVX2_INLINE void pool(const Sums& s, __m256* pooled) {
#pragma GCC unroll 4
  for (std::size_t g = 0; g < GROUPS; ++g) pooled[g] = _mm256_max_ps(s.v[g], pooled[g]);
}

struct Kernel {
  const TermMajorWeights* weights;
  const float* embedding;
  const float* bias;
  const std::uint8_t* ids;
  const WindowPlan* plan;
};

// The windows of the plan two at a time; an odd last window is paired with
// itself. Checks nothing per window; says whether any sum was not finite.
TESSOR_AVX2 bool pool_windows(const Kernel& k, float* out) {
  __m256 pooled[GROUPS];
#pragma GCC unroll 4
  for (std::size_t g = 0; g < GROUPS; ++g) pooled[g] = _mm256_setzero_ps();
  __m256i seen = _mm256_setzero_si256();
  const WindowPlan& plan = *k.plan;
  for (std::size_t w = 0; w < plan.count; w += 2) {
    const std::size_t pa = plan.starts[w];
    const std::size_t pb = w + 1 < plan.count ? plan.starts[w + 1] : pa;
    Sums a;
    Sums b;
    window_pair(*k.weights, k.embedding, k.bias, k.ids + pa, k.ids + pb, a, b);
    seen = track_magnitude(seen, a);
    seen = track_magnitude(seen, b);
    pool(a, pooled);
    pool(b, pooled);
  }
#pragma GCC unroll 4
  for (std::size_t g = 0; g < GROUPS; ++g) _mm256_storeu_ps(out + 8 * g, pooled[g]);
  const __m256i infinity = _mm256_set1_epi32(0x7F800000);
  const __m256i finite = _mm256_cmpgt_epi32(infinity, seen);
  return _mm256_movemask_ps(_mm256_castsi256_ps(finite)) == 0xFF;
}

// The same sums again, window by window in plan order, up to the first that
// is not finite. Only run after pool_windows saw one, so it always finds it.
TESSOR_AVX2 EncoderFault first_fault(const Kernel& k) {
  const WindowPlan& plan = *k.plan;
  for (std::size_t w = 0; w < plan.count; w += 2) {
    const std::size_t pa = plan.starts[w];
    const std::size_t pb = w + 1 < plan.count ? plan.starts[w + 1] : pa;
    Sums a;
    Sums b;
    window_pair(*k.weights, k.embedding, k.bias, k.ids + pa, k.ids + pb, a, b);
    if (const std::uint32_t bad = non_finite_filters(a)) return {pa, static_cast<std::size_t>(__builtin_ctz(bad))};
    if (const std::uint32_t bad = non_finite_filters(b)) return {pb, static_cast<std::size_t>(__builtin_ctz(bad))};
  }
  return {WINDOW_POSITIONS, FILTER_COUNT};  // unreachable
}

// values[t][f] = weight[f][t]: 8x8 blocks, filters by 8, terms by 8.
TESSOR_AVX2 void transpose_weights(const float* weight, TermMajorWeights& out) {
  for (std::size_t fb = 0; fb < FILTER_COUNT; fb += 8) {
    for (std::size_t tb = 0; tb < CONV_TERMS; tb += 8) {
      __m256 r[8];
      for (std::size_t i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(weight + CONV_TERMS * (fb + i) + tb);
      const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]);
      const __m256 t1 = _mm256_unpackhi_ps(r[0], r[1]);
      const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]);
      const __m256 t3 = _mm256_unpackhi_ps(r[2], r[3]);
      const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]);
      const __m256 t5 = _mm256_unpackhi_ps(r[4], r[5]);
      const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]);
      const __m256 t7 = _mm256_unpackhi_ps(r[6], r[7]);
      const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44);
      const __m256 u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
      const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44);
      const __m256 u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
      const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44);
      const __m256 u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
      const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44);
      const __m256 u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
      float* row = out.values[tb] + fb;
      _mm256_store_ps(row + 0 * FILTER_COUNT, _mm256_permute2f128_ps(u0, u4, 0x20));
      _mm256_store_ps(row + 1 * FILTER_COUNT, _mm256_permute2f128_ps(u1, u5, 0x20));
      _mm256_store_ps(row + 2 * FILTER_COUNT, _mm256_permute2f128_ps(u2, u6, 0x20));
      _mm256_store_ps(row + 3 * FILTER_COUNT, _mm256_permute2f128_ps(u3, u7, 0x20));
      _mm256_store_ps(row + 4 * FILTER_COUNT, _mm256_permute2f128_ps(u0, u4, 0x31));
      _mm256_store_ps(row + 5 * FILTER_COUNT, _mm256_permute2f128_ps(u1, u5, 0x31));
      _mm256_store_ps(row + 6 * FILTER_COUNT, _mm256_permute2f128_ps(u2, u6, 0x31));
      _mm256_store_ps(row + 7 * FILTER_COUNT, _mm256_permute2f128_ps(u3, u7, 0x31));
    }
  }
}

}  // namespace

EncoderRun embed_avx2(CnnParameters parameters, const TokenRepresentation& sequence) noexcept {
  TermMajorWeights weights;
  transpose_weights(parameters.data() + CnnModel::CONV_WEIGHT_OFFSET, weights);
  WindowPlan plan;
  plan_distinct_windows(sequence, plan);

  const Kernel kernel{&weights, parameters.data() + CnnModel::EMBEDDING_OFFSET,
                      parameters.data() + CnnModel::CONV_BIAS_OFFSET, sequence.token_ids.data(), &plan};
  EncoderRun run;
  // Non-finite sums never occur with a sound model, so the common path only
  // notes that one did and the rare one finds where.
  if (!pool_windows(kernel, run.embedding.data())) run.fault = first_fault(kernel);
  return run;
}

bool avx2_supported() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace tessor::encoder
