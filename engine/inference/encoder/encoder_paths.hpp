#pragma once
// The encoder's implementations side by side. cnn_embed_sequence picks the
// fastest one the processor runs; tests and benchmarks call each directly.
// All of them give the same bits and the same first failure for every input.

#include <cstddef>
#include <optional>

#include "inference/encoder/cnn_encoder.hpp"

namespace tessor::encoder {

// Where an encoding stopped: the window start position and the filter whose
// product or sum was the first non-finite value.
struct EncoderFault {
  std::size_t window;
  std::size_t filter;
  friend bool operator==(const EncoderFault&, const EncoderFault&) = default;
};

// The embedding, or (when `fault` is set) the first failure; the embedding of
// a failed run is unspecified.
struct EncoderRun {
  SourceEmbedding embedding{};
  std::optional<EncoderFault> fault;
};

enum class EncoderPath { reference, portable, avx2 };

// The literal loop: windows, then filters, then the 48 products one by one,
// each product and running sum checked. The oracle of the other paths.
EncoderRun embed_reference(CnnParameters parameters, const TokenRepresentation& sequence) noexcept;

// Filters side by side in plain C++, each repeated window computed once.
EncoderRun embed_portable(CnnParameters parameters, const TokenRepresentation& sequence) noexcept;

// As embed_portable, in AVX2 (no FMA). Only when avx2_supported().
EncoderRun embed_avx2(CnnParameters parameters, const TokenRepresentation& sequence) noexcept;

bool avx2_supported() noexcept;

// The path cnn_embed_sequence uses on this processor.
EncoderPath selected_encoder_path() noexcept;

EncoderRun embed_with(EncoderPath path, CnnParameters parameters, const TokenRepresentation& sequence) noexcept;

}  // namespace tessor::encoder
