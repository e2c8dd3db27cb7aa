/*
 * Describes the loaded deployment and writes that description as JSON. Most values come from the
 * build's constants; the threshold and the digests come from the loaded engine. The description is
 * a plain value, so it can be kept and serialized later without the engine.
 */
#include "app/src/deployment_info.hpp"

#include "app/src/deployment_constants.hpp"
#include "inference/loading/hex_digest.hpp"

namespace tessor {

DeploymentInfo describe_deployment(const LoadedEngine& engine) {
  DeploymentInfo info;
  info.schema_version = deployment::SCHEMA_VERSION;
  // The text views refer to constants with static storage, so they stay valid for as long as the
  // program runs.
  info.experiment_id = deployment::EXPERIMENT_ID;
  info.model_family = deployment::MODEL_FAMILY;
  info.representation = deployment::REPRESENTATION_KIND;
  info.parameter_count = deployment::PARAMETER_COUNT;
  info.threshold = engine.model.threshold;
  info.artifact_sha256 = hex_encode_digest(engine.manifest.artifact_sha256);
  // Without a vocabulary the optional stays empty, and the serializer then writes null, keeping
  // the key present.
  if (engine.vocabulary) info.vocabulary_digest = hex_encode_digest(engine.vocabulary->digest());
  // Both sizes are the expected constants, not measurements made here.
  info.artifact_bytes = deployment::ARTIFACT_FILE_BYTES;
  info.vocabulary_bytes = deployment::VOCABULARY_FILE_BYTES;
  info.max_source_bytes = deployment::MAX_SOURCE_BYTES;
  info.development = true;
  info.artifact_verified = true;
  return info;
}

void serialize_deployment_info(const DeploymentInfo& info, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("schema_version").integer(info.schema_version);
  writer.key("experiment_id").string(info.experiment_id);
  writer.key("model_family").string(info.model_family);
  writer.key("representation").string(info.representation);
  writer.key("parameter_count").integer(info.parameter_count);
  writer.key("threshold").number(info.threshold);
  writer.key("artifact_sha256").string(info.artifact_sha256);
  writer.key("vocabulary_digest");
  if (info.vocabulary_digest) {
    writer.string(*info.vocabulary_digest);
  } else {
    writer.null();
  }
  writer.key("artifact_bytes").integer(info.artifact_bytes);
  writer.key("vocabulary_bytes").integer(info.vocabulary_bytes);
  writer.key("max_source_bytes").integer(info.max_source_bytes);
  writer.key("development").boolean(info.development);
  writer.key("artifact_verified").boolean(info.artifact_verified);
  writer.end_object();
}

}  // namespace tessor
