/*
 * Turns two embeddings into a logit and a score, stopping at the first value that is not finite.
 * Because every step is checked as it is made, the reported index is that of the earliest failing
 * term.
 */
#include "inference/pipeline/pair_head.hpp"

#include <math.h>

#include <cmath>

namespace tessor {

// The sign picks the form whose exponent is never positive, so expf cannot overflow: 100 gives 1
// and -200 gives 0.
float stable_sigmoid(float logit) noexcept {
  if (logit >= 0.0f) {
    const float denominator = 1.0f + ::expf(-logit);
    return 1.0f / denominator;
  }
  const float e = ::expf(logit);
  const float denominator = 1.0f + e;
  return e / denominator;
}

Result<HeadOutput, ModelError> score_embedding_pair(const SourceEmbedding& a, const SourceEmbedding& b,
                                                    std::span<const float, FILTER_COUNT> head_weight,
                                                    float head_bias) noexcept {
  float features[FILTER_COUNT];
  for (std::size_t i = 0; i < FILTER_COUNT; ++i) {
    const float d = a[i] - b[i];
    // Testing before fabs also catches infinity minus infinity, which is NaN.
    if (!std::isfinite(d)) return fail(ModelError::non_finite_value(ModelError::STAGE_FEATURE_DIFFERENCE, i));
    features[i] = std::fabs(d);
  }

  float acc = 0.0f;
  for (std::size_t i = 0; i < FILTER_COUNT; ++i) {
    const float product = head_weight[i] * features[i];
    if (!std::isfinite(product)) return fail(ModelError::non_finite_value(ModelError::STAGE_LOGIT, i));
    acc = acc + product;
    if (!std::isfinite(acc)) return fail(ModelError::non_finite_value(ModelError::STAGE_LOGIT, i));
  }
  acc = acc + head_bias;
  if (!std::isfinite(acc)) return fail(ModelError::non_finite_value(ModelError::STAGE_LOGIT, HEAD_BIAS_TERM));

  const float score = stable_sigmoid(acc);
  // Written so that NaN fails too.
  if (!(score <= 1.0f) || !std::isfinite(score)) return fail(ModelError::invalid_probability());
  return HeadOutput{acc, score};
}

}  // namespace tessor
