#pragma once
// DeploymentInfo: the description of the loaded deployment. `engine_info`
// answers it and every analysis record embeds it under "deployment".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/src/json/json_writer.hpp"
#include "inference/loading/load_model_artifact.hpp"

namespace tessor {

struct DeploymentInfo {
  std::uint32_t schema_version = 0;
  std::string_view experiment_id;
  std::string_view model_family;
  std::string_view representation;
  std::uint64_t parameter_count = 0;
  double threshold = 0.0;
  std::string artifact_sha256;                   // 64 lower-case hex digits
  std::optional<std::string> vocabulary_digest;  // 64 lower-case hex digits, or none
  std::uint64_t artifact_bytes = 0;
  std::uint64_t vocabulary_bytes = 0;
  std::uint64_t max_source_bytes = 0;
  bool development = false;
  bool artifact_verified = false;

  friend bool operator==(const DeploymentInfo&, const DeploymentInfo&) = default;
};

// The model's threshold, the manifest's digest and the vocabulary's digest;
// every other field is a constant of this build.
DeploymentInfo describe_deployment(const LoadedEngine& engine);

// One JSON object of 13 members in the record's order.
void serialize_deployment_info(const DeploymentInfo& info, JsonWriter& writer) noexcept;

}  // namespace tessor
