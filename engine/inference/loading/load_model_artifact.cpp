/*
 * Runs the load as a chain of steps in which the first failure ends the attempt. Each helper opens
 * and reads a file or checks its content, and turns the lower-level failure into an EngineError
 * that tells artifact trouble from vocabulary trouble. The order carries meaning: the artifact
 * must match its digest before its header is parsed, and the model must be read before the
 * vocabulary can be compared with the digest it stores.
 */
#include "inference/loading/load_model_artifact.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "inference/artifact/read_model_artifact.hpp"
#include "inference/loading/bounded_read.hpp"
#include "inference/loading/byte_source.hpp"
#include "representation/sha256.hpp"
#include "representation/vocabulary_document.hpp"

namespace tessor {
namespace {

// The two get_if tests leave AllocationRequest as the last alternative. A new alternative in
// BoundedReadFailure needs a branch here and in vocabulary_read_error, or std::get would throw
// inside a noexcept function and end the process.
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

// Same three cases as for the artifact, but under the vocabulary's own error kinds; a file over
// the limit reports the limit alone, without a count.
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
    return fail(EngineError::artifact(ModelError::io_failure(std::move(source).error())));
  }
  auto bytes = bounded_read(source.value(), manifest.artifact_bytes);
  if (!bytes.ok()) {
    return fail(EngineError::artifact(artifact_read_reason(std::move(bytes).error())));
  }
  return std::move(bytes.value());
}

Result<std::vector<std::uint8_t>, EngineError> read_vocabulary_file(const std::filesystem::path& path,
                                                                    std::uint64_t limit) noexcept {
  auto source = FileByteSource::open(path);
  if (!source.ok()) {
    return fail(EngineError::vocabulary_io(std::move(source).error()));
  }
  auto bytes = bounded_read(source.value(), limit);
  if (!bytes.ok()) {
    return fail(vocabulary_read_error(std::move(bytes).error()));
  }
  return std::move(bytes.value());
}

Result<CnnModel, EngineError> read_verified_model(const DeploymentManifest& manifest) noexcept {
  auto file = read_artifact_file(manifest);
  if (!file.ok()) {
    return fail(std::move(file).error());
  }
  // Every altered or foreign file stops here, before its header is looked at.
  // A digest the hash library refuses to compute proves nothing either.
  const std::optional<Sha256Digest> digest = sha256(file.value());
  if (!digest || *digest != manifest.artifact_sha256) {
    return fail(EngineError::artifact(ModelError::digest_mismatch()));
  }
  // The reader gets the manifest's limits too, so a file with the right digest can still be
  // refused for declaring too many parameters.
  auto model = read_model_artifact(file.value(), ArtifactLimits{manifest.parameters, manifest.artifact_bytes});
  if (!model.ok()) {
    return fail(EngineError::artifact(std::move(model).error()));
  }
  return std::move(model.value());
}

}  // namespace

Result<LoadedEngine, EngineError> load_model_artifact(DeploymentManifest manifest) noexcept {
  if (auto refused = check_deployment_manifest(manifest)) {
    return fail(EngineError::configuration(*refused));
  }

  auto model = read_verified_model(manifest);  // the artifact bytes are gone after this
  if (!model.ok()) {
    return fail(std::move(model).error());
  }
  // The manifest check has settled what the manifest says; this compares it with what the artifact
  // itself declares.
  if (const std::uint8_t found = model.value().experiment; manifest.experiment != found) {
    return fail(EngineError::experiment_mismatch(manifest.experiment, found));
  }

  // check_deployment_manifest has already refused an absent path; testing again keeps the
  // dereference below valid without relying on that.
  if (!manifest.vocabulary_path) {
    return fail(EngineError::missing_vocabulary());
  }
  auto document = read_vocabulary_file(*manifest.vocabulary_path, manifest.vocabulary_bytes);
  if (!document.ok()) {
    return fail(std::move(document).error());
  }
  auto table = parse_vocabulary_json(std::span<const std::uint8_t>(document.value()));
  if (!table.ok()) {
    return fail(EngineError::vocabulary(std::move(table).error()));
  }
  // A vocabulary can parse well and still belong to another model; the digest stored in the
  // artifact decides.
  if (table.value().digest() != model.value().vocabulary_digest) {
    return fail(EngineError::vocabulary_mismatch());
  }

  // The manifest moves only now, because the steps above still read its paths and limits.
  return LoadedEngine{std::move(manifest), std::move(table.value()),
                      std::move(model.value())};
}

}  // namespace tessor
