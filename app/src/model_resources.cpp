/*
 * Turns a resource folder into either a loaded engine or the error that stopped the loading, and
 * stores the outcome in the application state. load_model_resources resolves the folder and passes
 * it to load_engine_slot, which checks both files by their metadata, decodes the expected digest,
 * builds the manifest and only then has the engine load the model. The first step that fails
 * decides the error, so the order of the steps is part of the behaviour.
 */
#include "app/src/model_resources.hpp"

#include <sys/stat.h>

#include <utility>

#include "app/src/errors/error_mapping.hpp"
#include "app/src/errors/error_table.hpp"
#include "inference/loading/deployment_manifest.hpp"

namespace tessor {
namespace {

// Metadata through symbolic links: missing when it cannot be read at all,
// wrong size when it is not a regular file of exactly `expected_bytes`.
std::optional<AppError> check_resource_file(const std::filesystem::path& path, std::uint64_t expected_bytes) {
  struct stat metadata {};
  if (::stat(path.c_str(), &metadata) != 0) return app_errors::RESOURCE_MISSING;
  // A directory also has a size, so the file type has to be tested as well.
  if (!S_ISREG(metadata.st_mode) || static_cast<std::uint64_t>(metadata.st_size) != expected_bytes) {
    return app_errors::RESOURCE_SIZE;
  }
  return std::nullopt;
}

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Sha256Digest> decode_sha256_hex(std::string_view text) noexcept {
  Sha256Digest digest{};
  // Also keeps the index 2 * i + 1 below within the text.
  if (text.size() != 2 * digest.size()) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    // Must come before the shift: -1 marks a non-digit and would otherwise be merged into the
    // byte. For valid digits, "a7" gives 10 << 4 | 7 = 167.
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return digest;
}

EngineSlot load_engine_slot(const std::optional<std::filesystem::path>& resource_folder,
                            const ResourceExpectations& expected) {
  if (!resource_folder) return app_errors::RESOURCE_PATH;

  std::filesystem::path artifact_path = *resource_folder / deployment::ARTIFACT_FILE;
  std::filesystem::path vocabulary_path = *resource_folder / deployment::VOCABULARY_FILE;

  // The vocabulary is not examined when the artifact already failed.
  if (auto failure = check_resource_file(artifact_path, expected.artifact_file_bytes)) return *failure;
  if (auto failure = check_resource_file(vocabulary_path, expected.vocabulary_file_bytes)) return *failure;

  const std::optional<Sha256Digest> digest = decode_sha256_hex(expected.artifact_sha256_hex);
  if (!digest) return app_errors::DEPLOYMENT_CONFIG;

  if (artifact_path.empty()) return app_errors::DEPLOYMENT_CONFIG;
  auto manifest = new_deployment_manifest({std::move(artifact_path), *digest}, std::move(vocabulary_path));
  if (!manifest) return app_errors::DEPLOYMENT_CONFIG;

  auto engine = load_model_artifact(std::move(manifest).value());
  if (!engine) return map_setup_error(std::move(engine).error());
  LoadedEngine& loaded = engine.value();
  if (!loaded.vocabulary) return app_errors::INTERNAL;
  return EngineSlot(std::in_place_type<LoadedEngine>, std::move(loaded));
}

void load_model_resources(shell::Host& host, const ResourceExpectations& expected) {
  std::optional<std::filesystem::path> folder;
  // When resolving fails, folder stays empty and load_engine_slot answers RESOURCE_PATH; the state
  // is registered in either case.
  if (const shell::ResolvedPath resolved =
          host.paths().resolve(shell::BaseDirectory::resource, std::filesystem::path(deployment::RESOURCE_FOLDER))) {
    folder = resolved.path();
  }
  host.state().manage(std::make_shared<AppState>(load_engine_slot(folder, expected)));
}

}  // namespace tessor
