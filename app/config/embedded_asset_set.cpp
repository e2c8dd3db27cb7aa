/*
 * Turns a generated asset table into lookups that return whole files. A lookup by path runs a
 * binary search over the records and hands the match to the decoder, which fills a new string on
 * each call. A missing path and a damaged record both come back as an empty optional, so a caller
 * of find cannot tell them apart. The set holds only a pointer to its table, which must outlive
 * it.
 */
#include "app/config/embedded_asset_set.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tessor::config {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::string> decompress_asset(const AssetRecord& record) {
  // A size no page file comes near marks a damaged record, not a request to
  // reserve memory.
  constexpr std::uint64_t MAX_PLAIN_BYTES = std::uint64_t{1} << 30;
  // The bound also protects the + 1 below: a recorded size of 2^64 - 1 would wrap to an empty
  // buffer.
  if (record.plain_bytes > MAX_PLAIN_BYTES) return std::nullopt;
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  // One byte of slack shows a stream that runs longer than recorded.
  std::string plain(record.plain_bytes + 1, '\0');
  std::size_t available_in = record.stored.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(record.stored.data());
  std::size_t available_out = plain.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(plain.data());
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
  // Success only means that a stream ended; bytes stored after its end are still counted in
  // available_in. A stream cut short, or one too long for the buffer, stops with a different
  // result and fails here too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  const std::size_t produced = plain.size() - available_out;
  // With 10 bytes recorded the buffer holds 11, so a stream of 11 decodes successfully and is
  // refused here, as is one of 9.
  if (produced != record.plain_bytes) return std::nullopt;
  plain.resize(produced);
  return plain;
}

const AssetRecord* EmbeddedAssetSet::record(std::string_view path) const noexcept {
  const std::span<const AssetRecord> records = table_->records;
  const auto it = std::lower_bound(records.begin(), records.end(), path,
                                   [](const AssetRecord& r, std::string_view p) { return r.path < p; });
  // lower_bound gives the first path not less than the one asked for, which may be a neighbour, so
  // equality is checked. The search depends on the table's sort order.
  if (it == records.end() || it->path != path) return nullptr;
  return &*it;
}

std::optional<std::string> EmbeddedAssetSet::find(std::string_view path) const {
  const AssetRecord* found = record(path);
  if (found == nullptr) return std::nullopt;
  return decompress_asset(*found);
}

std::vector<shell::HashSource> EmbeddedAssetSet::hash_sources(std::string_view page_path) const {
  std::vector<shell::HashSource> sources;
  for (std::string_view hash : table_->script_hashes) {
    sources.push_back(shell::HashSource{shell::HashSource::Kind::script, std::string(hash)});
  }
  // A page without an entry adds nothing and gets the script file hashes alone.
  for (const PageHashRecord& page : table_->page_hashes) {
    if (page.page != page_path) continue;
    for (std::string_view hash : page.hashes) {
      sources.push_back(shell::HashSource{shell::HashSource::Kind::script, std::string(hash)});
    }
  }
  return sources;
}

std::vector<std::string> EmbeddedAssetSet::paths() const {
  std::vector<std::string> all;
  all.reserve(table_->records.size());
  for (const AssetRecord& r : table_->records) all.emplace_back(r.path);
  return all;
}

}  // namespace tessor::config
