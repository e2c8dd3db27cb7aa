// Token-sequence building on real Python: 64 KiB texts cut from the standard
// library's sources, lexing included, with a vocabulary of every keyword,
// operator and delimiter and the three class keys (the shape of the shipped
// one). Beside it, the lexer alone and the two lookups over the keys of one
// sequence.
//
//   representation_bench [--benchmark_filter=...]   (sources from /usr/lib/python3.11)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexer/lexer.hpp"
#include "base/utf8.hpp"
#include "representation/token_representation.hpp"

namespace {

namespace fs = std::filesystem;

// Times the building of token sequences, the scan alone and two ways of looking up keys, all on
// texts cut from library modules. The texts and the vocabulary are function-local statics, created
// on first use and then shared by the benchmarks. Each benchmark first calls have_texts(), which
// loads the texts before the timed loop and skips the run if there are none. The lookup benchmarks
// go one step further and scan a text beforehand, so that only the lookups are timed.
constexpr const char* PYTHON_LIBRARY = "/usr/lib/python3.11";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The top-level modules, sorted and concatenated, cut into texts of at most
// 64 KiB at line boundaries.
std::vector<std::string> library_texts(std::size_t count) {
  std::vector<fs::path> paths;
  std::error_code error;
  // A missing directory sets the error and gives an empty range, which later shows up as a skipped
  // run instead of an exception.
  for (const auto& entry : fs::directory_iterator(PYTHON_LIBRARY, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".py") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> texts;
  std::string pending;
  for (const fs::path& path : paths) {
    std::string text = read_file(path);
    if (!tessor::is_valid_utf8(text)) continue;
    pending += text;
    // One long file can supply several texts, and what is left over is carried into the next file,
    // so a text may span modules. With 150 KiB pending and ordinary line lengths, two texts are
    // cut and at least 22 KiB stay behind. A remainder below the limit at the very end is dropped.
    while (pending.size() >= tessor::MAX_SOURCE_BYTES && texts.size() < count) {
      // Starting at the last permitted index keeps the newline inside the text, so its size never
      // exceeds the limit.
      const std::size_t cut = pending.rfind('\n', tessor::MAX_SOURCE_BYTES - 1) + 1;
      texts.push_back(pending.substr(0, cut));
      pending.erase(0, cut);
    }
    if (texts.size() == count) break;
  }
  return texts;
}

const std::vector<std::string>& texts() {
  static const std::vector<std::string> cut = library_texts(8);
  return cut;
}

tessor::VocabularyTable bench_vocabulary() {
  std::vector<std::string> keys = {"IDENT", "NUMBER", "STRING", "**=", "//=", "<<=", ">>=", "...", "**", "//",
                                   "<<", ">>", "->", "!=", "%=", "&=", "*=", "+=", "-=", "/=", ":=", "<=",
                                   "==", ">=", "@=", "^=", "|=", "%", "&", "*", "+", "-", "/", "<", "=", ">",
                                   "@", "^", "~", "|", "(", ")", ",", ".", ":", ";", "[", "]", "{", "}", "!",
                                   "\\", "$", "?"};
  for (std::string_view keyword : tessor::PYTHON_KEYWORDS) keys.emplace_back(keyword);
  // Ids are given out by position after this sort, so they follow the byte order of the keys and
  // not their frequency; each count is simply 1.
  std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return tessor::compare_token_bytes(a, b) < 0;
  });
  std::vector<tessor::VocabularyEntry> entries;
  for (std::size_t p = 0; p < keys.size(); ++p) {
    entries.push_back({keys[p], 1, static_cast<std::uint8_t>(p + tessor::FIRST_ENTRY_ID)});
  }
  auto table = tessor::build_vocabulary_table(std::move(entries));
  if (!table) std::abort();
  return std::move(table).value();
}

const tessor::VocabularyTable& vocabulary() {
  static const tessor::VocabularyTable table = bench_vocabulary();
  return table;
}

bool have_texts(benchmark::State& state) {
  // This also protects the callers' "% texts().size()", which would divide by zero on an empty
  // list.
  if (!texts().empty()) return true;
  state.SkipWithError("no Python sources under /usr/lib/python3.11");
  return false;
}

void BM_BuildTokenSequence(benchmark::State& state) {
  if (!have_texts(state)) return;
  std::size_t i = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration takes the next text and wraps round at the end: with 8 texts, iteration 8 is
    // back at text 0. The sizes differ, so bytes are summed as they are processed.
    const std::string& text = texts()[i++ % texts().size()];
    auto built = tessor::build_token_sequence(text, vocabulary());
    benchmark::DoNotOptimize(built);
    bytes += text.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_BuildTokenSequence)->Unit(benchmark::kMicrosecond);

// Walks the texts just as BM_BuildTokenSequence does, so the gap between the two is the cost of
// everything but lexing.
void BM_ScanOnly(benchmark::State& state) {
  if (!have_texts(state)) return;
  std::size_t i = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string& text = texts()[i++ % texts().size()];
    auto tokens = tessor::scan_python_tokens(text);
    benchmark::DoNotOptimize(tokens);
    bytes += text.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMicrosecond);

// The keys of the first 1024 tokens of a text: what one sequence looks up.
std::vector<std::string_view> sequence_keys() {
  std::vector<std::string_view> keys;
  if (texts().empty()) return keys;
  // A reference and not a copy, because the returned views can point into this text and must
  // outlive the function; the static list behind texts() keeps the bytes alive.
  const std::string& text = texts().front();
  auto scanned = tessor::scan_python_tokens(text);
  if (!scanned) return keys;
  const tessor::TokenList& tokens = scanned.value();
  for (std::size_t j = 0; j < tokens.size() && j < tessor::SEQUENCE_LENGTH; ++j) {
    keys.push_back(tessor::vocabulary_key(text, tokens[j]));
  }
  return keys;
}

void BM_LookupSequenceKeys_Fast(benchmark::State& state) {
  if (!have_texts(state)) return;
  const std::vector<std::string_view> keys = sequence_keys();
  for (auto _ : state) {
    unsigned sum = 0;
    for (std::string_view key : keys) sum += tessor::vocabulary_token_id(vocabulary(), key);
    // The sum ties all lookups to one used value, which stops the compiler from removing them.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_LookupSequenceKeys_Fast)->Unit(benchmark::kMicrosecond);

void BM_LookupSequenceKeys_BinarySearch(benchmark::State& state) {
  if (!have_texts(state)) return;
  const std::vector<std::string_view> keys = sequence_keys();
  for (auto _ : state) {
    unsigned sum = 0;
    for (std::string_view key : keys) {
      const tessor::VocabularyEntry* entry = tessor::vocabulary_lookup(vocabulary(), key);
      // A key that is not in the table comes back as null and counts as UNK_ID, so misses are part
      // of the measured work.
      sum += entry != nullptr ? entry->id : tessor::UNK_ID;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_LookupSequenceKeys_BinarySearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
