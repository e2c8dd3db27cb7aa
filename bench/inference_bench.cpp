// Encoder and pair pipeline timings. "random" sequences hold uniformly random
// ids (almost no repeated windows); "real" ones come from the Python standard
// library through the lexer and a vocabulary of its 126 most frequent keys.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "inference/encoder/encoder_paths.hpp"
#include "inference/encoder/encoder_plan.hpp"
#include "inference/pipeline/analyze_source_pair.hpp"
#include "lexer/lexer.hpp"
#include "base/utf8.hpp"
#include "representation/token_representation.hpp"

namespace tessor {
namespace {

// Builds one shared, read-only set of inputs and times the encoder paths, the whole pair analysis
// and some of its stages against it. The inputs come into being on the first call of fixture():
// library files are read, counted into a vocabulary and moved with a random model into an engine,
// whose vocabulary then turns textwrap.py into the real sequence. The benchmark functions fetch
// this object before their timed loops, so reading and building stay out of the figures. Where a
// benchmark takes an argument, it picks the input.
const std::filesystem::path PYTHON_LIBRARY = "/usr/lib/python3.11";

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened yields no characters, so the result is then an empty string and
  // not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first `limit` bytes of `text`, cut after its last complete line.
std::string prefix_lines(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The search starts at index limit - 1 so that the newline itself still fits: with a limit of
  // 2048, a newline at index 2047 gives exactly 2048 bytes. If there is no newline up to there,
  // the cut falls at the limit itself. The limit must be at least 1, because limit - 1 wraps round
  // at zero.
  const std::size_t cut = text.rfind('\n', limit - 1);
  return text.substr(0, cut == std::string::npos ? limit : cut + 1);
}

std::vector<std::string> library_sources() {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  // With an error_code, a missing directory gives an empty range instead of an exception, and the
  // list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(PYTHON_LIBRARY, ec)) {
    if (entry.path().extension() == ".py") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> sources;
  for (const auto& path : paths) {
    std::string text = read_file(path);
    // A file over the limit is left out whole, not shortened.
    if (text.size() <= MAX_SOURCE_BYTES && is_valid_utf8(text)) sources.push_back(std::move(text));
  }
  return sources;
}

// Counts the keys of the sources that scan without error, ranks them by count and numbers them
// upwards from FIRST_ENTRY_ID, so the most frequent key gets the lowest id.
VocabularyTable library_vocabulary(const std::vector<std::string>& sources) {
  std::map<std::string, std::uint64_t> counts;
  for (const std::string& source : sources) {
    auto tokens = scan_python_tokens(source);
    if (!tokens) continue;
    for (const Token& token : *tokens) ++counts[std::string(vocabulary_key(source, token))];
  }
  std::vector<std::pair<std::string, std::uint64_t>> ranked(counts.begin(), counts.end());
  // The map hands over its pairs in key order and the stable sort keeps that order among equal
  // counts, so ties always fall the same way: "(" with 900, "x" with 50 and "y" with 50 stay in
  // just that order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // The minimum matters when there are fewer keys than the limit, as resize would otherwise append
  // empty keys with a count of zero.
  ranked.resize(std::min(ranked.size(), MAX_VOCABULARY_ENTRIES));
  std::vector<VocabularyEntry> entries;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    entries.push_back(VocabularyEntry{ranked[i].first, ranked[i].second, static_cast<std::uint8_t>(i + FIRST_ENTRY_ID)});
  }
  auto table = build_vocabulary_table(std::move(entries));
  if (!table) std::abort();
  return std::move(table).value();
}

CnnModel random_model(const VocabularyDigest& digest) {
  // The fixed seed repeats the same weights from run to run, which keeps timings comparable.
  std::mt19937 rng(42);
  std::normal_distribution<float> normal(0.0f, 0.3f);
  CnnModel m;
  for (float& v : m.parameters) v = normal(rng);
  // Clears row 0 of the embedding. This has to follow the loop above, which writes a random value
  // to every parameter.
  for (std::size_t c = 0; c < CnnModel::EMBEDDING_WIDTH; ++c) m.parameters[CnnModel::embedding_index(0, c)] = 0.0f;
  m.vocabulary_digest = digest;
  m.threshold = 0.5;
  return m;
}

struct Fixture {
  std::vector<std::string> sources;
  LoadedEngine engine;
  TokenRepresentation random_sequence;
  TokenRepresentation real_sequence;
  std::string large_a, large_b;  // 64 KiB each
  std::string small_a, small_b;  // 2 KiB each
};

const Fixture& fixture() {
  // Initialised once, on the first call, and alive until the program ends, so references into it
  // stay valid across benchmarks.
  static const Fixture f = [] {
    std::vector<std::string> sources = library_sources();
    VocabularyTable table = library_vocabulary(sources);
    CnnModel model = random_model(table.digest());
    // This moves the sources and the table away, so the vocabulary and the digest have to be
    // computed before it. Later steps reach the vocabulary through out.engine.
    Fixture out{std::move(sources), LoadedEngine{DeploymentManifest{}, std::move(table), model}, {}, {}, {}, {}, {},
                {}};

    std::mt19937 rng(7);
    // Both bounds are inclusive, hence the minus one. The draw is an int because the standard does
    // not define this distribution for 8-bit types.
    std::uniform_int_distribution<int> id(0, VOCABULARY_SIZE - 1);
    for (auto& t : out.random_sequence.token_ids) t = static_cast<std::uint8_t>(id(rng));
    out.random_sequence.token_count = SEQUENCE_LENGTH;

    const std::string textwrap = read_file(PYTHON_LIBRARY / "textwrap.py");
    auto real = build_token_sequence(textwrap, *out.engine.vocabulary);
    if (real) out.real_sequence = *real;

    out.large_a = prefix_lines(read_file(PYTHON_LIBRARY / "_pydecimal.py"), MAX_SOURCE_BYTES);
    out.large_b = prefix_lines(read_file(PYTHON_LIBRARY / "inspect.py"), MAX_SOURCE_BYTES);
    out.small_a = prefix_lines(read_file(PYTHON_LIBRARY / "bisect.py"), 2048);
    out.small_b = prefix_lines(read_file(PYTHON_LIBRARY / "colorsys.py"), 2048);
    return out;
  }();
  return f;
}

const TokenRepresentation& sequence_for(const benchmark::State& state) {
  return state.range(0) == 0 ? fixture().random_sequence : fixture().real_sequence;
}

// Plans the windows once more just to report how repetitive the input is, after the timed loop so
// that it costs the figure nothing. The argument is tested as in sequence_for, and the two must
// agree for the name to match the data.
void label(benchmark::State& state, const TokenRepresentation& s) {
  encoder::WindowPlan plan;
  encoder::plan_distinct_windows(s, plan);
  state.SetLabel(std::string(state.range(0) == 0 ? "random" : "real") + ", " + std::to_string(plan.count) + " of " +
                 std::to_string(s.valid_windows()) + " windows distinct");
}

void run_encoder(benchmark::State& state, encoder::EncoderPath path) {
  const Fixture& f = fixture();
  const TokenRepresentation& s = sequence_for(state);
  // Set up once outside the loop, which leaves only the embedding call to be timed.
  const CnnParameters parameters(f.engine.model.parameters);
  for (auto _ : state) {
    encoder::EncoderRun run = encoder::embed_with(path, parameters, s);
    benchmark::DoNotOptimize(run);
  }
  label(state, s);
}

void BM_EncoderReference(benchmark::State& state) { run_encoder(state, encoder::EncoderPath::reference); }
void BM_EncoderPortable(benchmark::State& state) { run_encoder(state, encoder::EncoderPath::portable); }
void BM_EncoderAvx2(benchmark::State& state) {
  // Returning here reports the run as skipped and never enters the AVX2 path.
  if (!encoder::avx2_supported()) {
    state.SkipWithError("no AVX2");
    return;
  }
  run_encoder(state, encoder::EncoderPath::avx2);
}

void BM_CnnEmbedSequence(benchmark::State& state) {
  const Fixture& f = fixture();
  const TokenRepresentation& s = sequence_for(state);
  const CnnParameters parameters(f.engine.model.parameters);
  for (auto _ : state) {
    auto embedding = cnn_embed_sequence(parameters, s);
    benchmark::DoNotOptimize(embedding);
  }
  label(state, s);
}

void BM_AnalyzeSourcePair(benchmark::State& state) {
  const Fixture& f = fixture();
  // Argument 1 is the large pair and 0 the small one.
  const bool large = state.range(0) == 1;
  const std::string& a = large ? f.large_a : f.small_a;
  const std::string& b = large ? f.large_b : f.small_b;
  for (auto _ : state) {
    AnalysisOutcome outcome = analyze_source_pair(f.engine, a, b);
    if (!outcome.result.ok()) state.SkipWithError("analysis failed");
    benchmark::DoNotOptimize(outcome);
  }
  state.SetLabel(std::to_string(a.size()) + " + " + std::to_string(b.size()) + " bytes");
}

// The stages of the pipeline on their own, for the breakdown of the above.
void BM_BuildTokenSequence(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::string& a = state.range(0) == 1 ? f.large_a : f.small_a;
  for (auto _ : state) {
    auto s = build_token_sequence(a, *f.engine.vocabulary);
    benchmark::DoNotOptimize(s);
  }
  state.SetLabel(std::to_string(a.size()) + " bytes");
}

void BM_ValidateUtf8(benchmark::State& state) {
  const std::string& a = fixture().large_a;
  for (auto _ : state) {
    auto defect = validate_utf8(a);
    benchmark::DoNotOptimize(defect);
  }
  state.SetLabel(std::to_string(a.size()) + " bytes");
}

// With --benchmark_repetitions, "min" is the figure least disturbed by other
// work on a shared machine.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The variable part is pasted directly behind BENCHMARK(name), so it must be a chain that begins
// with "->", or be empty as for BM_ValidateUtf8, which reads no argument.
#define TESSOR_BENCH(name, ...) \
  BENCHMARK(name)__VA_ARGS__->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum)

TESSOR_BENCH(BM_EncoderReference, ->Arg(0)->Arg(1));
TESSOR_BENCH(BM_EncoderPortable, ->Arg(0)->Arg(1));
TESSOR_BENCH(BM_EncoderAvx2, ->Arg(0)->Arg(1));
TESSOR_BENCH(BM_CnnEmbedSequence, ->Arg(0)->Arg(1));
TESSOR_BENCH(BM_AnalyzeSourcePair, ->Arg(0)->Arg(1));
TESSOR_BENCH(BM_BuildTokenSequence, ->Arg(0)->Arg(1));
TESSOR_BENCH(BM_ValidateUtf8, );

}  // namespace
}  // namespace tessor

BENCHMARK_MAIN();
