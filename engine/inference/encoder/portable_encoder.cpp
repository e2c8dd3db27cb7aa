// Filters side by side: each filter keeps its own accumulator and its own
// order of terms, so the lanes are exact; only the windows are arranged
// differently (see WindowPlan). Four-wide vectors of the compiler's generic
// vector extension, which every target lowers to its own vector unit (SSE2
// on any x86-64) or to scalar code; the eight accumulators of a window stay
// in registers.

#include <cmath>
#include <cstring>

#include "inference/encoder/encoder_paths.hpp"
#include "inference/encoder/encoder_plan.hpp"

namespace tessor::encoder {

namespace {

typedef float Lanes __attribute__((vector_size(16)));
constexpr std::size_t LANES = 4;
constexpr std::size_t LANE_GROUPS = FILTER_COUNT / LANES;

inline Lanes load(const float* p) noexcept {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Filter sums of the window whose ids start at `ids`, bias included.
inline void window_sums(const TermMajorWeights& weights, const float* embedding, const float* bias,
                        const std::uint8_t* ids, Lanes (&acc)[LANE_GROUPS]) noexcept {
  const float* rows[3] = {embedding + EMBEDDING_WIDTH * ids[0], embedding + EMBEDDING_WIDTH * ids[1],
                          embedding + EMBEDDING_WIDTH * ids[2]};
  Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
  for (std::size_t c = 0; c < EMBEDDING_WIDTH; ++c) {
    for (std::size_t k = 0; k < CnnModel::CONV_TAPS; ++k) {
      const float x = rows[k][c];
      const Lanes v = {x, x, x, x};
      const float* w = weights.values[3 * c + k];
      a0 = a0 + load(w + 0) * v;
      a1 = a1 + load(w + 4) * v;
      a2 = a2 + load(w + 8) * v;
      a3 = a3 + load(w + 12) * v;
      a4 = a4 + load(w + 16) * v;
      a5 = a5 + load(w + 20) * v;
      a6 = a6 + load(w + 24) * v;
      a7 = a7 + load(w + 28) * v;
    }
  }
  acc[0] = a0 + load(bias + 0);
  acc[1] = a1 + load(bias + 4);
  acc[2] = a2 + load(bias + 8);
  acc[3] = a3 + load(bias + 12);
  acc[4] = a4 + load(bias + 16);
  acc[5] = a5 + load(bias + 20);
  acc[6] = a6 + load(bias + 24);
  acc[7] = a7 + load(bias + 28);
}

}  // namespace

EncoderRun embed_portable(CnnParameters parameters, const TokenRepresentation& sequence) noexcept {
  const float* embedding = parameters.data() + CnnModel::EMBEDDING_OFFSET;
  const float* bias = parameters.data() + CnnModel::CONV_BIAS_OFFSET;

  TermMajorWeights weights;
  transpose_conv_weights(parameters, weights);
  WindowPlan plan;
  plan_distinct_windows(sequence, plan);

  EncoderRun run;
  SourceEmbedding& pooled = run.embedding;
  pooled.fill(0.0f);

  for (std::size_t w = 0; w < plan.count; ++w) {
    const std::size_t p = plan.starts[w];
    Lanes acc[LANE_GROUPS];
    window_sums(weights, embedding, bias, sequence.token_ids.data() + p, acc);
    float sums[FILTER_COUNT];
    std::memcpy(sums, acc, sizeof sums);

    // A non-finite product or partial sum leaves the final sum non-finite
    // (infinity plus anything finite stays infinite, NaN stays NaN), so the
    // final sums name the same first filter as checking every step would.
    for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
      if (!std::isfinite(sums[f])) {
        run.fault = EncoderFault{p, f};
        return run;
      }
    }
    for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
      const float h = sums[f] > 0.0f ? sums[f] : 0.0f;
      pooled[f] = pooled[f] < h ? h : pooled[f];
    }
  }
  return run;
}

}  // namespace tessor::encoder
