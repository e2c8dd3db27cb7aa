#pragma once
// CnnModel: the Siamese convolutional model as the artifact reader hands it
// over. Every parameter lives in one flat array of binary32 values, in the
// artifact's block order and without transposition, so the file's offsets,
// the encoder's indices and this struct agree byte for byte.
//
// Parameter blocks, offsets counted in values from the start of `parameters`
// (shapes outermost dimension first, row-major: the last index varies fastest):
//
//   embedding    [128][16]     offset     0, 2048 values
//                value [t][d] at 16*t + d: dimension d (0..15) of token id t
//                (0..127). Row 0 is the padding id and is all zeros (either
//                sign of zero).
//   conv_weight  [32][16][3]   offset  2048, 1536 values
//                value [f][c][k] at 2048 + 48*f + 3*c + k: filter f (0..31),
//                input channel c (0..15), tap k (0..2); tap k multiplies the
//                token at window position p + k.
//   conv_bias    [32]          offset  3584,   32 values: bias of filter f
//   head_weight  [1][32]       offset  3616,   32 values: weight of component
//                i of |embedding(A) - embedding(B)|
//   head_bias    [1]           offset  3648,    1 value: bias of the head
//
// Every value is finite; the reader refuses an artifact otherwise.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tessor {

struct CnnModel {
  static constexpr std::size_t EMBEDDING_ROWS = 128;   // one per token id
  static constexpr std::size_t EMBEDDING_WIDTH = 16;   // input channels
  static constexpr std::size_t FILTER_COUNT = 32;      // embedding size of a source
  static constexpr std::size_t CONV_TAPS = 3;          // window width

  static constexpr std::size_t EMBEDDING_OFFSET = 0;
  static constexpr std::size_t EMBEDDING_VALUES = EMBEDDING_ROWS * EMBEDDING_WIDTH;            // 2048
  static constexpr std::size_t CONV_WEIGHT_OFFSET = EMBEDDING_OFFSET + EMBEDDING_VALUES;       // 2048
  static constexpr std::size_t CONV_WEIGHT_VALUES = FILTER_COUNT * EMBEDDING_WIDTH * CONV_TAPS;  // 1536
  static constexpr std::size_t CONV_BIAS_OFFSET = CONV_WEIGHT_OFFSET + CONV_WEIGHT_VALUES;     // 3584
  static constexpr std::size_t CONV_BIAS_VALUES = FILTER_COUNT;                                // 32
  static constexpr std::size_t HEAD_WEIGHT_OFFSET = CONV_BIAS_OFFSET + CONV_BIAS_VALUES;       // 3616
  static constexpr std::size_t HEAD_WEIGHT_VALUES = FILTER_COUNT;                              // 32
  static constexpr std::size_t HEAD_BIAS_OFFSET = HEAD_WEIGHT_OFFSET + HEAD_WEIGHT_VALUES;     // 3648
  static constexpr std::size_t HEAD_BIAS_VALUES = 1;
  static constexpr std::size_t PARAMETER_COUNT = HEAD_BIAS_OFFSET + HEAD_BIAS_VALUES;          // 3649

  static constexpr std::uint8_t EXPERIMENT = 10;

  // The experiment the artifact declared; the reader only produces 10.
  std::uint8_t experiment = EXPERIMENT;
  // SHA-256 vocabulary digest the model was trained with, copied from the header.
  std::array<std::uint8_t, 32> vocabulary_digest{};
  // Decision threshold on the similarity score, kept at double precision.
  double threshold = 0.0;
  // All 3,649 values in block order; see the layout above.
  std::array<float, PARAMETER_COUNT> parameters{};

  std::span<const float, EMBEDDING_VALUES> embedding() const noexcept {
    return std::span<const float, EMBEDDING_VALUES>(parameters.data() + EMBEDDING_OFFSET, EMBEDDING_VALUES);
  }
  std::span<const float, CONV_WEIGHT_VALUES> conv_weight() const noexcept {
    return std::span<const float, CONV_WEIGHT_VALUES>(parameters.data() + CONV_WEIGHT_OFFSET, CONV_WEIGHT_VALUES);
  }
  std::span<const float, CONV_BIAS_VALUES> conv_bias() const noexcept {
    return std::span<const float, CONV_BIAS_VALUES>(parameters.data() + CONV_BIAS_OFFSET, CONV_BIAS_VALUES);
  }
  std::span<const float, HEAD_WEIGHT_VALUES> head_weight() const noexcept {
    return std::span<const float, HEAD_WEIGHT_VALUES>(parameters.data() + HEAD_WEIGHT_OFFSET, HEAD_WEIGHT_VALUES);
  }
  float head_bias() const noexcept { return parameters[HEAD_BIAS_OFFSET]; }

  // Writable views, for building models in tools and tests.
  std::span<float, EMBEDDING_VALUES> embedding() noexcept {
    return std::span<float, EMBEDDING_VALUES>(parameters.data() + EMBEDDING_OFFSET, EMBEDDING_VALUES);
  }
  std::span<float, CONV_WEIGHT_VALUES> conv_weight() noexcept {
    return std::span<float, CONV_WEIGHT_VALUES>(parameters.data() + CONV_WEIGHT_OFFSET, CONV_WEIGHT_VALUES);
  }
  std::span<float, CONV_BIAS_VALUES> conv_bias() noexcept {
    return std::span<float, CONV_BIAS_VALUES>(parameters.data() + CONV_BIAS_OFFSET, CONV_BIAS_VALUES);
  }
  std::span<float, HEAD_WEIGHT_VALUES> head_weight() noexcept {
    return std::span<float, HEAD_WEIGHT_VALUES>(parameters.data() + HEAD_WEIGHT_OFFSET, HEAD_WEIGHT_VALUES);
  }
  float& head_bias() noexcept { return parameters[HEAD_BIAS_OFFSET]; }

  // Index helpers matching the layout above.
  static constexpr std::size_t embedding_index(std::size_t token, std::size_t dim) noexcept {
    return EMBEDDING_OFFSET + EMBEDDING_WIDTH * token + dim;
  }
  static constexpr std::size_t conv_weight_index(std::size_t filter, std::size_t channel, std::size_t tap) noexcept {
    return CONV_WEIGHT_OFFSET + EMBEDDING_WIDTH * CONV_TAPS * filter + CONV_TAPS * channel + tap;
  }
};

static_assert(CnnModel::PARAMETER_COUNT == 3649);
static_assert(CnnModel::conv_weight_index(1, 0, 0) == 2048 + 48);

}  // namespace tessor
