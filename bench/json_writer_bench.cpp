// Writing token-sequence views (1,024 small integers and 1,022 booleans each),
// the bulk of every representation record and of the report file.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "app/src/json/json_writer.hpp"

namespace {

// Times JsonWriter on fixed data, once per layout and, for a single view, once per way of writing
// arrays. The constructor fills the ids from a small generator with a fixed start value and clears
// two mask entries, so each run writes the same content. A writing function is passed to run() as
// a template argument, and run() builds a new writer, calls the function and finishes the document
// in each iteration.
struct SequenceFixture {
  std::array<std::uint8_t, 1024> token_ids{};
  std::array<bool, 1022> mask{};
  SequenceFixture() {
    std::uint32_t state = 12345;
    for (auto& id : token_ids) {
      state = state * 1664525u + 1013904223u;
      // The top byte modulo 126 gives 0 to 125, so the ids lie between 2 and 127. The first state
      // is 87628868, whose top byte is 5, which makes the first id 7.
      id = static_cast<std::uint8_t>(2 + (state >> 24) % 126);
    }
    // Two of the 1,022 flags are false, which agrees with the 1020 written as "valid_windows".
    for (std::size_t j = 0; j < mask.size(); ++j) mask[j] = j != 510 && j != 511;
  }
};

// The flag changes only how the two arrays are written; members and their order are the same, so a
// difference in time comes from the array calls. The choice is made at compile time and adds no
// branch to the loop.
template <bool BulkArrays>
void write_view(tessor::JsonWriter& w, const SequenceFixture& f) {
  w.begin_object();
  w.key("token_ids");
  if constexpr (BulkArrays) {
    w.integer_array(f.token_ids);
  } else {
    w.begin_array();
    for (std::uint8_t id : f.token_ids) w.integer(id);
    w.end_array();
  }
  w.key("retained_tokens").integer(std::uint64_t{1024});
  w.key("padding_tokens").integer(std::uint64_t{0});
  w.key("unknown_tokens").integer(std::uint64_t{3});
  w.key("valid_window_mask");
  if constexpr (BulkArrays) {
    w.boolean_array(f.mask);
  } else {
    w.begin_array();
    for (bool flag : f.mask) w.boolean(flag);
    w.end_array();
  }
  w.key("valid_windows").integer(std::uint64_t{1020});
  w.key("truncated").boolean(true);
  w.end_object();
}

// A whole representation record: the header members and two views.
void write_record(tessor::JsonWriter& w, const SequenceFixture& f) {
  w.begin_object();
  w.key("schema_version").integer(1u);
  w.key("analysis_id").string("1");
  w.key("reconstruction").string("canonical_reconstruction");
  w.key("diagnostic_ns").integer(std::uint64_t{123456});
  w.key("representation").begin_object();
  w.key("kind").string("sequence_pair");
  w.key("vocabulary_digest").string("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
  w.key("sequence_length").integer(std::uint64_t{1024});
  w.key("kernel_width").integer(std::uint64_t{3});
  w.key("first");
  write_view<true>(w, f);
  w.key("second");
  write_view<true>(w, f);
  w.key("payload_bytes").integer(std::uint64_t{2048});
  // Closes "representation"; the next call closes the record itself.
  w.end_object();
  w.end_object();
}

template <void (*Write)(tessor::JsonWriter&, const SequenceFixture&)>
void run(benchmark::State& state, tessor::JsonLayout layout) {
  const SequenceFixture fixture;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Construction and finish() are inside the loop, so the cost of a whole document is measured.
    tessor::JsonWriter w(layout);
    Write(w, fixture);
    tessor::JsonDocument doc = w.finish();
    bytes = doc.text().size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["doc_bytes"] = static_cast<double>(bytes);
  // The content does not change between iterations, so the last size times the iteration count is
  // the total written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// One view: 1,024 integers and 1,022 booleans, element by element and with
// the whole-array calls.
void BM_SequenceViewCompact(benchmark::State& state) { run<write_view<false>>(state, tessor::JsonLayout::compact); }
void BM_SequenceViewCompactBulk(benchmark::State& state) { run<write_view<true>>(state, tessor::JsonLayout::compact); }
void BM_SequenceViewIndented(benchmark::State& state) { run<write_view<false>>(state, tessor::JsonLayout::indented); }
void BM_SequenceViewIndentedBulk(benchmark::State& state) { run<write_view<true>>(state, tessor::JsonLayout::indented); }
// The command answer with two views, and the same record in the report layout.
void BM_RecordCompact(benchmark::State& state) { run<write_record>(state, tessor::JsonLayout::compact); }
void BM_RecordIndented(benchmark::State& state) { run<write_record>(state, tessor::JsonLayout::indented); }

BENCHMARK(BM_SequenceViewCompact);
BENCHMARK(BM_SequenceViewCompactBulk);
BENCHMARK(BM_SequenceViewIndented);
BENCHMARK(BM_SequenceViewIndentedBulk);
BENCHMARK(BM_RecordCompact);
BENCHMARK(BM_RecordIndented);

}  // namespace

BENCHMARK_MAIN();
