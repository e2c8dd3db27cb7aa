// Scanner throughput on real Python: 64 KiB texts cut from the standard
// library's sources. Beside it, a one-byte-at-a-time table-driven pass over
// the same bytes, the ceiling for any scanner that looks at every byte in
// sequence, and the UTF-8 validator that runs before every scan.
//
//   lexer_bench [--benchmark_filter=...]   (sources from /usr/lib/python3.11)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexer/lexer.hpp"
#include "base/utf8.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* PYTHON_LIBRARY = "/usr/lib/python3.11";
constexpr std::size_t TEXT_BYTES = tessor::MAX_SOURCE_BYTES;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The top-level modules, sorted, concatenated and cut into 64 KiB texts at
// line boundaries: ordinary library code of every style.
std::vector<std::string> concatenated_texts(std::size_t count) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(PYTHON_LIBRARY)) {
    if (entry.is_regular_file() && entry.path().extension() == ".py") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts;
  std::string current;
  for (const fs::path& path : paths) {
    std::string text = read_file(path);
    if (!tessor::is_valid_utf8(text)) continue;
    current += text;
    while (current.size() >= TEXT_BYTES && texts.size() < count) {
      const std::size_t cut = current.rfind('\n', TEXT_BYTES - 1) + 1;
      texts.push_back(current.substr(0, cut));
      current.erase(0, cut);
    }
    if (texts.size() == count) break;
  }
  return texts;
}

// The largest single files that fit the limit.
std::vector<std::string> largest_files(std::size_t count) {
  std::vector<std::pair<std::uintmax_t, fs::path>> sized;
  for (const auto& entry : fs::recursive_directory_iterator(PYTHON_LIBRARY)) {
    if (!entry.is_regular_file() || entry.is_symlink() || entry.path().extension() != ".py") continue;
    if (entry.file_size() <= TEXT_BYTES) sized.emplace_back(entry.file_size(), entry.path());
  }
  std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::string> texts;
  for (const auto& [size, path] : sized) {
    std::string text = read_file(path);
    if (tessor::is_valid_utf8(text)) texts.push_back(std::move(text));
    if (texts.size() == count) break;
  }
  return texts;
}

const std::vector<std::string>& corpus(int which) {
  static const std::vector<std::string> concatenated = concatenated_texts(16);
  static const std::vector<std::string> largest = largest_files(16);
  return which == 0 ? concatenated : largest;
}

void set_label(benchmark::State& state, int which) {
  state.SetLabel(which == 0 ? "16 x 64 KiB of concatenated library modules"
                            : "the 16 largest library files up to 64 KiB");
}

void BM_ScanPythonTokens(benchmark::State& state) {
  const auto& texts = corpus(static_cast<int>(state.range(0)));
  if (texts.empty()) {
    state.SkipWithError("no Python sources found");
    return;
  }
  std::size_t bytes = 0;
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      auto scanned = tessor::scan_python_tokens(text);
      benchmark::DoNotOptimize(scanned);
      if (scanned) tokens += scanned.value().size();
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["bytes_per_token"] = static_cast<double>(bytes) / static_cast<double>(tokens);
  set_label(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ScanPythonTokens)->Arg(0)->Arg(1);

void BM_ValidateUtf8(benchmark::State& state) {
  const auto& texts = corpus(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(tessor::validate_utf8(text));
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  set_label(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ValidateUtf8)->Arg(0)->Arg(1);

// The ceiling: every byte looked up in a class table in turn, counting
// where the class changes (a token boundary, roughly); one step per byte and
// nothing else, no state carried through a table.
void BM_ByteClassTablePass(benchmark::State& state) {
  std::array<std::uint8_t, 256> byte_class{};
  for (int b = 0; b < 256; ++b) {
    const bool word = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      b == '_' || b >= 0x80;
    const bool space = b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f';
    byte_class[static_cast<std::size_t>(b)] = word ? 1 : space ? 0 : 2;
  }
  const auto& texts = corpus(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      std::uint8_t previous = 0;
      std::size_t changes = 0;
      for (const char c : text) {
        const std::uint8_t cls = byte_class[static_cast<unsigned char>(c)];
        changes += cls != previous;
        previous = cls;
      }
      benchmark::DoNotOptimize(changes);
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  set_label(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ByteClassTablePass)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
