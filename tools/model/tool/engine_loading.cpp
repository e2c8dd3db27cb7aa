/*
 * Turns file paths and an optional digest into a loaded engine for the commands that need one. The
 * digest, given or computed from the artifact, goes into a deployment manifest, and the manifest
 * goes to the loader. Each step that fails prints its own reason and returns nothing, so callers
 * only need to exit.
 */
#include "engine_loading.hpp"

#include <cstdio>

#include "app/src/errors/upstream_codes.hpp"
#include "frame_io.hpp"

namespace tessor::model_tool {

std::optional<Sha256Digest> decode_digest_text(std::string_view text) {
  if (text.size() != 2 * SHA256_DIGEST_BYTES) return std::nullopt;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Sha256Digest out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = nibble(text[2 * i]);
    const int low = nibble(text[2 * i + 1]);
    // Tested before combining, since -1 would otherwise blend into a plausible byte. Valid digits
    // combine as in "a0": 10 * 16 + 0 = 160.
    if (high < 0 || low < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return out;
}

std::optional<LoadedEngine> load_engine(const std::string& artifact, const std::string& vocabulary,
                                        std::optional<Sha256Digest> expected) {
  // The manifest needs a digest either way, so the artifact is read and hashed here when the
  // caller has none.
  if (!expected) {
    const auto bytes = read_whole_file(artifact);
    if (!bytes) {
      std::fprintf(stderr, "cannot read %s\n", artifact.c_str());
      return std::nullopt;
    }
    expected = sha256(*bytes);
    if (!expected) {
      std::fputs("SHA-256 is unavailable\n", stderr);
      return std::nullopt;
    }
  }
  auto manifest = new_deployment_manifest(ArtifactSource{artifact, *expected}, vocabulary);
  if (!manifest) {
    std::fputs("the engine refused the deployment manifest\n", stderr);
    return std::nullopt;
  }
  auto engine = load_model_artifact(std::move(manifest.value()));
  if (!engine) {
    const auto code = engine_code(engine.error().kind());
    std::fprintf(stderr, "the engine refused the model: %.*s\n", static_cast<int>(code.size()), code.data());
    return std::nullopt;
  }
  return std::move(engine.value());
}

}  // namespace tessor::model_tool
