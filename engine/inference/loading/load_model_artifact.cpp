#include "inference/loading/load_model_artifact.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "inference/artifact/read_model_artifact.hpp"
#include "inference/loading/bounded_read.hpp"
#include "inference/loading/byte_source.hpp"
#include "representation/result_access.hpp"
#include "representation/sha256.hpp"
#include "representation/vocabulary_document.hpp"

namespace tessor {
namespace {

ModelError artifact_read_reason(BoundedReadFailure&& failure) noexcept {
  if (auto* io = std::get_if<PlatformIoError>(&failure)) {
    return ModelError::io_failure(std::move(*io));
  }
  if (auto* over = std::get_if<ReadLimitExceeded>(&failure)) {
    return ModelError::limit_exceeded(LIMIT_QUANTITY_ARTIFACT_BYTES, over->limit, over->count);
  }
  const auto& refused = std::get<AllocationRequest>(failure);
  return ModelError::allocation_failed(refused.size, refused.alignment);
}

EngineError vocabulary_read_error(BoundedReadFailure&& failure) noexcept {
  if (auto* io = std::get_if<PlatformIoError>(&failure)) {
    return EngineError::vocabulary_io(std::move(*io));
  }
  if (auto* over = std::get_if<ReadLimitExceeded>(&failure)) {
    return EngineError::vocabulary_too_large(over->limit);
  }
  const auto& refused = std::get<AllocationRequest>(failure);
  return EngineError::allocation(refused.size, refused.alignment);
}

// The artifact file, read whole under the manifest's limit; the file is
// closed before this returns.
Result<std::vector<std::uint8_t>, EngineError> read_artifact_file(const DeploymentManifest& manifest) noexcept {
  auto source = FileByteSource::open(manifest.artifact_path);
  if (!source.ok()) {
    return fail(EngineError::artifact(ModelError::io_failure(detail::checked_error(source))));
  }
  auto bytes = bounded_read(detail::checked_value(source), manifest.artifact_bytes);
  if (!bytes.ok()) {
    return fail(EngineError::artifact(artifact_read_reason(detail::checked_error(bytes))));
  }
  return std::move(detail::checked_value(bytes));
}

Result<std::vector<std::uint8_t>, EngineError> read_vocabulary_file(const std::filesystem::path& path,
                                                                    std::uint64_t limit) noexcept {
  auto source = FileByteSource::open(path);
  if (!source.ok()) {
    return fail(EngineError::vocabulary_io(detail::checked_error(source)));
  }
  auto bytes = bounded_read(detail::checked_value(source), limit);
  if (!bytes.ok()) {
    return fail(vocabulary_read_error(detail::checked_error(bytes)));
  }
  return std::move(detail::checked_value(bytes));
}

Result<CnnModel, EngineError> read_verified_model(const DeploymentManifest& manifest) noexcept {
  auto file = read_artifact_file(manifest);
  if (!file.ok()) {
    return fail(detail::checked_error(file));
  }
  // Every altered or foreign file stops here, before its header is looked at.
  // A digest the hash library refuses to compute proves nothing either.
  const std::optional<Sha256Digest> digest = sha256(detail::checked_value(file));
  if (!digest || *digest != manifest.artifact_sha256) {
    return fail(EngineError::artifact(ModelError::digest_mismatch()));
  }
  auto model = read_model_artifact(detail::checked_value(file), ArtifactLimits{manifest.parameters, manifest.artifact_bytes});
  if (!model.ok()) {
    return fail(EngineError::artifact(detail::checked_error(model)));
  }
  return std::move(detail::checked_value(model));
}

}  // namespace

Result<LoadedEngine, EngineError> load_model_artifact(DeploymentManifest manifest) noexcept {
  if (auto refused = check_deployment_manifest(manifest)) {
    return fail(EngineError::configuration(*refused));
  }

  auto model = read_verified_model(manifest);  // the artifact bytes are gone after this
  if (!model.ok()) {
    return fail(detail::checked_error(model));
  }
  if (const std::uint8_t found = detail::checked_value(model).experiment; manifest.experiment != found) {
    return fail(EngineError::experiment_mismatch(manifest.experiment, found));
  }

  if (!manifest.vocabulary_path) {
    return fail(EngineError::missing_vocabulary());
  }
  auto document = read_vocabulary_file(*manifest.vocabulary_path, manifest.vocabulary_bytes);
  if (!document.ok()) {
    return fail(detail::checked_error(document));
  }
  auto table = parse_vocabulary_json(std::span<const std::uint8_t>(detail::checked_value(document)));
  if (!table.ok()) {
    return fail(EngineError::vocabulary(detail::checked_error(table)));
  }
  if (detail::checked_value(table).digest() != detail::checked_value(model).vocabulary_digest) {
    return fail(EngineError::vocabulary_mismatch());
  }

  return LoadedEngine{std::move(manifest), std::move(detail::checked_value(table)),
                      std::move(detail::checked_value(model))};
}

}  // namespace tessor
