// Any bytes into the model artifact reader: a model or one error, never a
// crash, leak or stray read. Each input is read twice: as it is, and as a
// header and parameter section followed by its correct trailer, so the
// fuzzer gets past the digest to the length and value checks. A model the
// reader accepts must be exactly what the writer makes of it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "inference/artifact/read_model_artifact.hpp"
#include "inference/artifact/write_model_artifact.hpp"

namespace {

constexpr tessor::ArtifactLimits DEPLOYMENT_LIMITS{16384, 1048576};

void require(bool condition) {
  if (!condition) std::abort();
}

void read_and_check(std::span<const std::uint8_t> file) {
  auto result = tessor::read_model_artifact(file, DEPLOYMENT_LIMITS);
  if (!result.ok()) {
    return;
  }
  const tessor::CnnModel& model = result.value();
  require(model.experiment == tessor::CnnModel::EXPERIMENT);
  require(model.threshold >= 0.0 && model.threshold <= 1.0);
  for (float value : model.parameters) {
    require(std::isfinite(value));
  }
  for (std::size_t d = 0; d < tessor::CnnModel::EMBEDDING_WIDTH; ++d) {
    require(model.embedding()[d] == 0.0f);
  }
  const auto rewritten = tessor::write_model_artifact(model);
  require(rewritten.has_value());
  require(rewritten->size() == file.size() && std::equal(file.begin(), file.end(), rewritten->begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  read_and_check(input);

  std::vector<std::uint8_t> sealed(input.begin(), input.end());
  sealed.resize(size + tessor::ARTIFACT_TRAILER_BYTES);
  require(tessor::reseal_model_artifact(sealed));
  read_and_check(sealed);
  return 0;
}
