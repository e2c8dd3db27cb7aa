#pragma once
// The shared half of the Siamese model: one token sequence in, 32 numbers out.
// A 16-wide token embedding, 32 filters of width 3, a rectified linear unit
// and a global maximum over the valid windows, all in binary32 with every
// product rounded before it is added and each filter's 48 terms summed in the
// order channel-major, tap-minor, then the bias.

#include <array>
#include <span>

#include "base/model_error.hpp"
#include "base/result.hpp"
#include "inference/artifact/cnn_model.hpp"
#include "representation/token_representation.hpp"

namespace tessor {

inline constexpr std::size_t FILTER_COUNT = CnnModel::FILTER_COUNT;
inline constexpr std::size_t EMBEDDING_WIDTH = CnnModel::EMBEDDING_WIDTH;

// Component f is filter f's largest rectified response over the valid windows.
using SourceEmbedding = std::array<float, FILTER_COUNT>;

using CnnParameters = std::span<const float, CnnModel::PARAMETER_COUNT>;

// The embedding of `sequence` under the model's parameter values (CnnModel
// block order). The first product or sum that is not finite fails with
// non_finite_value, stage 10, carrying the filter being computed. Allocates
// nothing; safe to call from any number of threads at once. Token ids must be
// below 128, which every sequence the representation layer builds satisfies.
Result<SourceEmbedding, ModelError> cnn_embed_sequence(CnnParameters parameters,
                                                       const TokenRepresentation& sequence) noexcept;

}  // namespace tessor
