#pragma once
// Set-up of the model deployment: find the two resource files, check their
// type and exact size, decode the expected artifact digest, build the
// manifest and have the engine load and verify the model. Every failure
// becomes the AppError kept in the engine slot; the set-up itself never fails.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/src/app_state.hpp"
#include "app/src/deployment_constants.hpp"
#include "representation/sha256.hpp"
#include "shell/host/host.hpp"

namespace tessor {

// What the set-up requires of the files. The defaults are this build's
// deployment; tests substitute their own artifact and digest.
struct ResourceExpectations {
  std::uint64_t artifact_file_bytes = deployment::ARTIFACT_FILE_BYTES;
  std::uint64_t vocabulary_file_bytes = deployment::VOCABULARY_FILE_BYTES;
  std::string_view artifact_sha256_hex = deployment::EXPECTED_ARTIFACT_SHA256;
};

// 64 hexadecimal digits (either case), two per byte, high nibble first;
// none for any other length or character.
std::optional<Sha256Digest> decode_sha256_hex(std::string_view text) noexcept;

// Steps 2 to 7 of the set-up, given the resolved "resources/models" folder
// (none when the resource directory could not be resolved).
EngineSlot load_engine_slot(const std::optional<std::filesystem::path>& resource_folder,
                            const ResourceExpectations& expected = {});

// The set-up hook: resolves "resources/models" against the shell's resource
// directory, fills the engine slot and registers AppState with the shell's
// managed state (an AppState registered earlier stays). Always succeeds.
void load_model_resources(shell::Host& host, const ResourceExpectations& expected = {});

}  // namespace tessor
