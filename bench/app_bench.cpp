// What the application core adds around the engine: analyze_sources through
// the command handler (the window's copy of the invocation text, hand-off to
// the blocking pool, argument reading, store, record writing, answer
// delivery) against the engine's own call, for two sources of 2 KiB and of
// 64 KiB; reading the arguments alone; and writing a reconstruction record.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/src/commands/analyze_sources/analyze_sources.hpp"
#include "app/src/commands/command_task.hpp"
#include "app/src/commands/dispatch_command.hpp"
#include "app/src/model_resources.hpp"
#include "app/src/commands/inspect_representation/reconstruction.hpp"
#include "inference/artifact/write_model_artifact.hpp"
#include "inference/loading/hex_digest.hpp"
#include "inference/pipeline/analyze_source_pair.hpp"
#include "representation/test_support.hpp"
#include "representation/vocabulary_table.hpp"
#include "shell/host/argument_decoding.hpp"
#include "shell/host/invocation_text.hpp"
#include "shell/host/testing/posted_task_queue.hpp"

namespace {

using namespace tessor;
namespace fs = std::filesystem;

std::vector<VocabularyEntry> bench_entries() {
  return {{"IDENT", 90, 2}, {"(", 80, 3}, {")", 79, 4},      {"=", 70, 5},      {":", 60, 6},
          {"def", 50, 7},   {"+", 45, 8}, {"return", 40, 9}, {"NUMBER", 30, 10}, {",", 20, 11}};
}

// A deployment of the shipped sizes in a private directory, removed at exit.
class BenchDeployment {
 public:
  BenchDeployment() {
    std::string pattern = (fs::temp_directory_path() / "tessor-app-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    fs::create_directories(models_dir());

    auto table = build_vocabulary_table(bench_entries());
    if (!table.ok()) throw std::runtime_error("vocabulary");
    const VocabularyDigest digest = table.value().digest();

    CnnModel model;
    model.threshold = 0.5;
    model.vocabulary_digest = digest;
    for (std::size_t i = CnnModel::EMBEDDING_WIDTH; i < CnnModel::PARAMETER_COUNT; ++i) {
      model.parameters[i] = static_cast<float>(static_cast<int>(i % 13) - 6) / 64.0f;
    }
    const auto artifact = write_model_artifact(model);
    if (!artifact) throw std::runtime_error("artifact");
    write(models_dir() / "E10.bin", std::string(artifact->begin(), artifact->end()));

    std::string document = testing::vocabulary_document_text(bench_entries(), digest);
    document.resize(deployment::VOCABULARY_FILE_BYTES, '\n');
    write(models_dir() / "vocabulary.json", document);

    auto file_digest = sha256(std::span<const std::uint8_t>(*artifact));
    if (!file_digest) throw std::runtime_error("digest");
    digest_hex_ = hex_encode_digest(*file_digest);
  }
  ~BenchDeployment() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }
  fs::path models_dir() const { return root_ / "resources" / "models"; }
  ResourceExpectations expectations() const {
    return {deployment::ARTIFACT_FILE_BYTES, deployment::VOCABULARY_FILE_BYTES, digest_hex_};
  }

 private:
  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  fs::path root_;
  std::string digest_hex_;
};

const BenchDeployment& bench_deployment() {
  static const BenchDeployment files;
  return files;
}

// Python text of about `bytes` bytes.
std::string python_source(std::size_t bytes, int variant) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    text += "def f" + std::to_string(i) + "(x, y):\n    return (x + " + std::to_string(i * variant) + ") * y\n";
  }
  text.resize(bytes);
  return text;
}

// The two sources of one size: 2 KiB (state.range(0) == 2048) or 64 KiB.
const std::string& source_a(std::int64_t bytes) {
  static const std::string small = python_source(2048, 3);
  static const std::string large = python_source(65536, 3);
  return bytes == 2048 ? small : large;
}
const std::string& source_b(std::int64_t bytes) {
  static const std::string small = python_source(2048, 5);
  static const std::string large = python_source(65536, 5);
  return bytes == 2048 ? small : large;
}
std::string sources_argument_text(std::int64_t bytes) {
  return nlohmann::json({{"sourceA", source_a(bytes)}, {"sourceB", source_b(bytes)}}).dump();
}

// What the window hands the host for one call: a fresh copy of the text,
// with room for the reader's padding.
std::string window_copy(const std::string& text) {
  std::string copy;
  copy.reserve(text.size() + shell::ARGUMENT_TEXT_PADDING);
  copy.assign(text);
  return copy;
}

const LoadedEngine& bench_engine() {
  static const EngineSlot slot = load_engine_slot(bench_deployment().models_dir(), bench_deployment().expectations());
  const LoadedEngine* engine = std::get_if<LoadedEngine>(&slot);
  if (engine == nullptr) throw std::runtime_error("engine did not load");
  return *engine;
}

// The engine's own time for the pair.
void BM_EngineAnalyzeSourcePair(benchmark::State& state) {
  const LoadedEngine& engine = bench_engine();
  for (auto _ : state) {
    AnalysisOutcome outcome = analyze_source_pair(engine, source_a(state.range(0)), source_b(state.range(0)));
    if (!outcome.result.ok()) state.SkipWithError("analysis failed");
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_EngineAnalyzeSourcePair)->Arg(2048)->Arg(65536)->Unit(benchmark::kMicrosecond);

// The whole command as the page calls it, on the host's real pool.
void BM_AnalyzeSourcesCommand(benchmark::State& state) {
  shell::testing::PostedTaskQueue main_thread;
  std::optional<shell::Answer> last;
  shell::HostBuilder builder;
  builder.resources(shell::PathResolver::at(bench_deployment().root()))
      .setup([](shell::Host& host) { load_model_resources(host, bench_deployment().expectations()); })
      .answer_delivery(main_thread.poster(), [&last](shell::CallId, shell::Answer answer) { last = std::move(answer); });
  use_command_table(builder);
  shell::BuildResult built = std::move(builder).build();
  if (!built) {
    state.SkipWithError("host did not build");
    return;
  }
  std::unique_ptr<shell::Host> host = built.take_host();
  host->start();
  const std::string text =
      shell::encode_invocation("analyze_sources", host->invoke_key(), sources_argument_text(state.range(0)));
  shell::CallId call = 0;
  for (auto _ : state) {
    last.reset();
    host->invoke(++call, window_copy(text));
    while (!last) main_thread.run_next(std::chrono::milliseconds(1000));
    if (!last->is_success()) state.SkipWithError(last->json().c_str());
  }
}
BENCHMARK(BM_AnalyzeSourcesCommand)->Arg(2048)->Arg(65536)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same round trip with a body that does nothing: what the host's
// hand-off to the pool and back costs on its own.
void BM_PoolRoundTrip(benchmark::State& state) {
  shell::testing::PostedTaskQueue main_thread;
  std::optional<shell::Answer> last;
  shell::HostBuilder builder;
  builder.command_handler([](shell::Invocation& invocation) {
    run_command_task(invocation, [] { return 0; }, [](int) { return CommandAnswer::success("null"); });
    return shell::Disposition::handled;
  });
  builder.answer_delivery(main_thread.poster(), [&last](shell::CallId, shell::Answer answer) { last = std::move(answer); });
  shell::BuildResult built = std::move(builder).build();
  if (!built) {
    state.SkipWithError("host did not build");
    return;
  }
  std::unique_ptr<shell::Host> host = built.take_host();
  const std::string text = shell::encode_invocation("noop", host->invoke_key(), "{}");
  shell::CallId call = 0;
  for (auto _ : state) {
    last.reset();
    host->invoke(++call, window_copy(text));
    while (!last) main_thread.run_next(std::chrono::milliseconds(1000));
  }
}
BENCHMARK(BM_PoolRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reading the two sources out of their argument text, as analyze_sources
// gets them: the text read in place and both strings decoded.
void BM_ReadArguments(benchmark::State& state) {
  std::string arguments = sources_argument_text(state.range(0));
  const std::size_t size = arguments.size();
  arguments.resize(size + shell::ARGUMENT_TEXT_PADDING, ' ');
  const std::string_view text(arguments.data(), size);
  for (auto _ : state) {
    auto read = shell::Arguments::read(text, /*padded=*/true);
    const auto* parsed = std::get_if<shell::Arguments>(&read);
    if (parsed == nullptr) {
      state.SkipWithError("arguments not read");
      break;
    }
    auto a = shell::decode_argument<std::string>(*parsed, "analyze_sources", "sourceA");
    auto b = shell::decode_argument<std::string>(*parsed, "analyze_sources", "sourceB");
    if (!a || !b) state.SkipWithError("arguments not read");
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadArguments)->Arg(2048)->Arg(65536)->Unit(benchmark::kMicrosecond);

// The body alone on the calling thread: store, checks, engine, record.
void BM_AnalyzeSourcesTask(benchmark::State& state) {
  AppState app(load_engine_slot(bench_deployment().models_dir(), bench_deployment().expectations()));
  for (auto _ : state) {
    auto record = analyze_sources_task(source_a(state.range(0)), source_b(state.range(0)), app);
    if (!record.ok()) state.SkipWithError("analysis failed");
    JsonWriter writer;
    serialize_analysis_record(record.value(), writer);
    benchmark::DoNotOptimize(writer.finish());
  }
}
BENCHMARK(BM_AnalyzeSourcesTask)->Arg(2048)->Arg(65536)->Unit(benchmark::kMicrosecond);

// A reconstruction record of two truncated sources (every id and window
// shown), written as the inspection command answers it.
void BM_WriteReconstructionRecord(benchmark::State& state) {
  const EngineSlot slot = load_engine_slot(bench_deployment().models_dir(), bench_deployment().expectations());
  StoredAnalysis stored;
  stored.record.analysis_id = "1";
  stored.source_a = python_source(20000, 3);
  stored.source_b = python_source(20000, 5);
  if (!reconstruct_representation(slot, stored).ok()) {
    state.SkipWithError("reconstruction failed");
    return;
  }
  const ReconstructionRecord& record = *stored.reconstruction;
  std::size_t bytes = 0;
  for (auto _ : state) {
    JsonWriter writer;
    serialize_reconstruction_record(record, writer);
    JsonDocument document = writer.finish();
    bytes = document.text().size();
    benchmark::DoNotOptimize(document);
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteReconstructionRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
