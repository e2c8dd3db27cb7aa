// Scores through the engine's own pair pipeline, for the parity check and
// the throughput figure.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/src/errors/upstream_codes.hpp"
#include "commands.hpp"
#include "engine_loading.hpp"
#include "frame_io.hpp"
#include "inference/pipeline/analyze_source_pair.hpp"

namespace tessor::model_tool {
namespace {

// Longer sources than the engine accepts still travel, so the engine itself
// refuses them; the cap only keeps a corrupt length from allocating gigabytes.
constexpr std::uint32_t MAX_FRAME_BYTES = 16u << 20;

template <class Real>
std::string shortest(Real value) {
  char buffer[64];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, done.ptr);
}

}  // namespace

int score_pairs(Arguments args) {
  if (args.size() != 2 && args.size() != 3) {
    std::fputs("score: expected ARTIFACT VOCABULARY [EXPECTED_SHA256]\n", stderr);
    return 2;
  }
  std::optional<Sha256Digest> expected;
  if (args.size() == 3 && !(expected = decode_digest_text(args[2]))) {
    std::fputs("score: the expected digest is not 64 hexadecimal digits\n", stderr);
    return 2;
  }
  const auto engine = load_engine(std::string(args[0]), std::string(args[1]), expected);
  if (!engine) return 1;
  std::string a;
  std::string b;
  std::uint64_t pairs = 0;
  std::chrono::nanoseconds busy{0};
  for (;;) {
    const FrameStatus first = read_frame(stdin, a, MAX_FRAME_BYTES);
    if (first == FrameStatus::End) break;
    if (first == FrameStatus::Broken || read_frame(stdin, b, MAX_FRAME_BYTES) != FrameStatus::Record) {
      std::fprintf(stderr, "score: pair %llu is broken\n", static_cast<unsigned long long>(pairs));
      return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    AnalysisOutcome outcome = analyze_source_pair(*engine, a, b);
    busy += std::chrono::steady_clock::now() - started;
    if (!outcome.result) {
      const auto code = engine_code(outcome.result.error().kind());
      std::fprintf(stderr, "score: pair %llu failed with %.*s\n", static_cast<unsigned long long>(pairs),
                   static_cast<int>(code.size()), code.data());
      return 1;
    }
    const PairScore score = std::move(outcome.result).value();
    const std::string line = shortest(score.score) + " " + shortest(score.logit) + "\n";
    if (!write_bytes(stdout, line.data(), line.size())) return 1;
    ++pairs;
  }
  // One thread, analysis calls only: the engine's own throughput.
  const double seconds = std::chrono::duration<double>(busy).count();
  std::fprintf(stderr, "pairs_per_second %s\n", shortest(seconds > 0 ? pairs / seconds : 0.0).c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tessor::model_tool
