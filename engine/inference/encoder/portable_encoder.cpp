// Filters side by side: each filter keeps its own accumulator and its own
// order of terms, so the lanes the compiler forms are exact; only the
// windows are arranged differently (see WindowPlan).

#include <cmath>

#include "inference/encoder/encoder_paths.hpp"
#include "inference/encoder/encoder_plan.hpp"

namespace tessor::encoder {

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
    const float* rows[3] = {embedding + EMBEDDING_WIDTH * sequence.token_ids[p],
                            embedding + EMBEDDING_WIDTH * sequence.token_ids[p + 1],
                            embedding + EMBEDDING_WIDTH * sequence.token_ids[p + 2]};
    float acc[FILTER_COUNT] = {};
    for (std::size_t c = 0; c < EMBEDDING_WIDTH; ++c) {
      for (std::size_t k = 0; k < CnnModel::CONV_TAPS; ++k) {
        const float x = rows[k][c];
        const float* term = weights.values[3 * c + k];
        for (std::size_t f = 0; f < FILTER_COUNT; ++f) acc[f] = acc[f] + term[f] * x;
      }
    }
    for (std::size_t f = 0; f < FILTER_COUNT; ++f) acc[f] = acc[f] + bias[f];

    // A non-finite product or partial sum leaves the final sum non-finite
    // (infinity plus anything finite stays infinite, NaN stays NaN), so the
    // final sums name the same first filter as checking every step would.
    for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
      if (!std::isfinite(acc[f])) {
        run.fault = EncoderFault{p, f};
        return run;
      }
    }
    for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
      const float h = acc[f] > 0.0f ? acc[f] : 0.0f;
      pooled[f] = pooled[f] < h ? h : pooled[f];
    }
  }
  return run;
}

}  // namespace tessor::encoder
