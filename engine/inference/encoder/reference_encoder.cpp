// Kept deliberately naive: it is the definition the faster paths are checked
// against, so it follows the written order step for step.

#include <cmath>

#include "inference/encoder/encoder_paths.hpp"

namespace tessor::encoder {

EncoderRun embed_reference(CnnParameters parameters, const TokenRepresentation& sequence) noexcept {
  const float* embedding = parameters.data() + CnnModel::EMBEDDING_OFFSET;
  const float* weight = parameters.data() + CnnModel::CONV_WEIGHT_OFFSET;
  const float* bias = parameters.data() + CnnModel::CONV_BIAS_OFFSET;

  EncoderRun run;
  SourceEmbedding& pooled = run.embedding;
  // With no valid window the loop below adds nothing, so these zeros are the result.
  pooled.fill(0.0f);

  // Windows outside, filters inside: this nesting defines which fault counts as first, so a fault
  // in filter 31 of window 0 wins over one in filter 0 of window 3.
  for (std::size_t p = 0; p < WINDOW_POSITIONS; ++p) {
    if (!window_is_valid(sequence, p)) continue;
    const std::size_t ids[3] = {sequence.token_ids[p], sequence.token_ids[p + 1], sequence.token_ids[p + 2]};
    for (std::size_t f = 0; f < FILTER_COUNT; ++f) {
      float acc = 0.0f;
      for (std::size_t c = 0; c < EMBEDDING_WIDTH; ++c) {
        for (std::size_t k = 0; k < CnnModel::CONV_TAPS; ++k) {
          // Filter 2, channel 5, tap 1 reads weight 96 + 15 + 1 = 112 of the block; the tap also
          // picks which of the three ids supplies the embedding row.
          const float product = weight[48 * f + 3 * c + k] * embedding[16 * ids[k] + c];
          if (!std::isfinite(product)) {
            run.fault = EncoderFault{p, f};
            return run;
          }
          acc = acc + product;
          if (!std::isfinite(acc)) {
            run.fault = EncoderFault{p, f};
            return run;
          }
        }
      }
      // The bias comes last because float addition is not associative; starting from it could
      // change the low bits.
      acc = acc + bias[f];
      if (!std::isfinite(acc)) {
        run.fault = EncoderFault{p, f};
        return run;
      }
      const float h = acc > 0.0f ? acc : 0.0f;
      pooled[f] = pooled[f] < h ? h : pooled[f];
    }
  }
  return run;
}

}  // namespace tessor::encoder
