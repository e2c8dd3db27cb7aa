// The artifact through the engine's own writer, and scores through the
// engine's own pair pipeline: what the trainer exports is what ships.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "commands.hpp"
#include "engine_loading.hpp"
#include "frame_io.hpp"
#include "inference/artifact/write_model_artifact.hpp"
#include "inference/loading/hex_digest.hpp"
#include "lexer/lexer.hpp"
#include "representation/vocabulary_document.hpp"

namespace tessor::model_tool {
namespace {

std::string shortest(double value) {
  char buffer[64];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, done.ptr);
}

// A separate overload for float, because widening first would print 0.1f as `0.10000000149011612`.
std::string shortest(float value) {
  char buffer[64];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, done.ptr);
}

}  // namespace

// Validates the inputs and builds the whole artifact in memory before opening OUT, so refused
// input leaves an existing output file untouched. A wrong argument count returns 2, other failures
// return 1.
int write_artifact(Arguments args) {
  if (args.size() != 4) {
    std::fputs("write-artifact: expected VOCABULARY THRESHOLD PARAMETERS OUT\n", stderr);
    return 2;
  }
  const auto document = read_whole_file(std::string(args[0]));
  if (!document) {
    std::fputs("write-artifact: cannot read the vocabulary file\n", stderr);
    return 1;
  }
  auto parsed_table = parse_vocabulary_json(*document);
  if (!parsed_table) {
    std::fputs("write-artifact: the engine refused the vocabulary file\n", stderr);
    return 1;
  }
  const VocabularyTable table = std::move(parsed_table).value();
  double threshold = 0.0;
  const std::string_view text = args[1];
  const auto number = std::from_chars(text.data(), text.data() + text.size(), threshold);
  // from_chars stops at the first character it cannot use, so `0.5x` is caught by the end-pointer
  // test. It also accepts `nan`, which would pass both range comparisons; isfinite rejects it.
  if (number.ec != std::errc() || number.ptr != text.data() + text.size() || !std::isfinite(threshold) ||
      threshold < 0.0 || threshold > 1.0) {
    std::fputs("write-artifact: the threshold must be a number from 0 to 1\n", stderr);
    return 1;
  }
  const auto raw = read_whole_file(std::string(args[2]));
  CnnModel model;
  // The size must match exactly: 3,649 values of 4 bytes are 14,596 bytes.
  if (!raw || raw->size() != sizeof(float) * CnnModel::PARAMETER_COUNT) {
    std::fputs("write-artifact: the parameter file must hold 3,649 little-endian binary32 values\n", stderr);
    return 1;
  }
  for (std::size_t i = 0; i < CnnModel::PARAMETER_COUNT; ++i) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      // Builds the value from its lowest byte up, whatever the host's byte order: 00 00 80 3f
      // gives 0x3f800000, which is 1.0f. The cast to unsigned char stops bytes of 0x80 and above
      // from sign-extending into the higher bits.
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>((*raw)[4 * i + b])) << (8 * b);
    }
    std::memcpy(&model.parameters[i], &bits, sizeof bits);
  }
  model.threshold = threshold;
  // Binds the artifact to this vocabulary; the shipped-model test compares the two digests.
  model.vocabulary_digest = table.digest();
  const auto file = write_model_artifact(model);
  if (!file) {
    std::fputs("write-artifact: the engine could not write the artifact\n", stderr);
    return 1;
  }
  std::FILE* out = std::fopen(std::string(args[3]).c_str(), "wb");
  if (out == nullptr) {
    std::fputs("write-artifact: cannot create the output file\n", stderr);
    return 1;
  }
  const bool written = write_bytes(out, file->data(), file->size());
  // fclose comes first in the condition so that the file is closed even after a failed write. It
  // also flushes, so a late disk error shows up only in its result.
  if (std::fclose(out) != 0 || !written) {
    std::fputs("write-artifact: writing the output file failed\n", stderr);
    return 1;
  }
  return 0;
}

int check_resources(Arguments args) {
  if (args.size() != 2 && args.size() != 3) {
    std::fputs("check: expected ARTIFACT VOCABULARY [EXPECTED_SHA256]\n", stderr);
    return 2;
  }
  std::optional<Sha256Digest> expected;
  // The assignment runs only when a third argument is present. Otherwise `expected` stays empty
  // and load_engine hashes the artifact file itself.
  if (args.size() == 3 && !(expected = decode_digest_text(args[2]))) {
    std::fputs("check: the expected digest is not 64 hexadecimal digits\n", stderr);
    return 2;
  }
  const auto engine = load_engine(std::string(args[0]), std::string(args[1]), expected);
  if (!engine) return 1;
  std::printf("artifact_sha256 %s\n", hex_encode_digest(engine->manifest.artifact_sha256).c_str());
  std::printf("vocabulary_digest %s\n", hex_encode_digest(engine->vocabulary->digest()).c_str());
  std::printf("vocabulary_entries %zu\n", engine->vocabulary->entries().size());
  std::printf("threshold %s\n", shortest(engine->model.threshold).c_str());
  std::printf("head_bias %s\n", shortest(engine->model.head_bias()).c_str());
  // Output may still sit in the stdio buffer, so a full disk or closed pipe can first show at this
  // flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tessor::model_tool
