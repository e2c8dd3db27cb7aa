/*
 * Encodes a token sequence on the path chosen from the processor's AVX2 support, then turns the
 * EncoderRun into a Result holding either the embedding or a model error.
 */
#include "inference/encoder/encoder_paths.hpp"

namespace tessor {

namespace encoder {

EncoderPath selected_encoder_path() noexcept {
  // Initialised on the first call only, and thread-safely, so processor support is queried once.
  static const EncoderPath path = avx2_supported() ? EncoderPath::avx2 : EncoderPath::portable;
  return path;
}

// Does not check support itself: a caller passing avx2 must have consulted avx2_supported().
EncoderRun embed_with(EncoderPath path, CnnParameters parameters, const TokenRepresentation& sequence) noexcept {
  switch (path) {
    case EncoderPath::reference:
      return embed_reference(parameters, sequence);
    case EncoderPath::portable:
      return embed_portable(parameters, sequence);
    case EncoderPath::avx2:
      return embed_avx2(parameters, sequence);
  }
  return embed_reference(parameters, sequence);
}

}  // namespace encoder

Result<SourceEmbedding, ModelError> cnn_embed_sequence(CnnParameters parameters,
                                                       const TokenRepresentation& sequence) noexcept {
  encoder::EncoderRun run = encoder::embed_with(encoder::selected_encoder_path(), parameters, sequence);
  // Tested before the embedding is used, which a fault leaves unspecified; the window position is
  // dropped here.
  if (run.fault) return fail(ModelError::non_finite_value(ModelError::STAGE_ENCODER, run.fault->filter));
  return run.embedding;
}

}  // namespace tessor
