#pragma once
// The comparison head of the Siamese model: the absolute difference of the two
// embeddings, a logistic unit over it, and a sigmoid that never overflows.
// All binary32, each product rounded before it is added, sums in index order.

#include <span>

#include "base/model_error.hpp"
#include "base/result.hpp"
#include "inference/encoder/cnn_encoder.hpp"

namespace tessor {

struct HeadOutput {
  float logit;
  float score;
};

// Stage 12 with the feature index when a difference is not finite; stage 13
// with the term index (0..31) of the first non-finite product or running sum,
// or 32 when only the sum with the bias is; invalid_probability when the
// score is above 1 or not finite.
Result<HeadOutput, ModelError> score_embedding_pair(const SourceEmbedding& a, const SourceEmbedding& b,
                                                    std::span<const float, FILTER_COUNT> head_weight,
                                                    float head_bias) noexcept;

// 1 / (1 + expf(-x)) for x >= 0 (negative zero included), otherwise
// e / (1 + e) with e = expf(x); the denominator is rounded to binary32 before
// the division.
float stable_sigmoid(float logit) noexcept;

// The term index stage 13 reports when only the final sum with the bias fails.
inline constexpr std::size_t HEAD_BIAS_TERM = FILTER_COUNT;

}  // namespace tessor
