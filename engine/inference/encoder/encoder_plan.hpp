#pragma once
// What the fast encoder paths prepare before the arithmetic: the filter
// weights laid out so that one term's 32 filters sit side by side, and the
// list of windows worth computing.

#include <array>
#include <cstddef>
#include <cstdint>

#include "inference/encoder/cnn_encoder.hpp"

namespace tessor::encoder {

// Terms of one filter response: channel c, tap k is term 3c + k.
inline constexpr std::size_t CONV_TERMS = EMBEDDING_WIDTH * CnnModel::CONV_TAPS;

// values[3c + k][f] = conv_weight[f][c][k].
struct alignas(32) TermMajorWeights {
  float values[CONV_TERMS][FILTER_COUNT];
};

void transpose_conv_weights(CnnParameters parameters, TermMajorWeights& out) noexcept;

// The valid windows in increasing start order, keeping only the first window
// of each distinct id triple. A window's result depends on its three ids
// alone and the maximum ignores order, so the embedding is unchanged; and
// because a repeat is never earlier than the window it repeats, the first
// failing window of the full scan is still the first one met here.
struct WindowPlan {
  std::array<std::uint16_t, WINDOW_POSITIONS> starts;
  std::size_t count = 0;
};

void plan_distinct_windows(const TokenRepresentation& sequence, WindowPlan& plan) noexcept;

}  // namespace tessor::encoder
