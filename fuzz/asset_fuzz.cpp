// The embedded asset set: lookup by path and Brotli decompression of the
// stored streams. The first byte picks one of four checks:
//
//   0  round trip: the rest is compressed (quality and window from the next
//      two bytes) and must decompress to exactly itself; a record whose
//      recorded size is one off, or whose stream has a byte more, yields
//      nothing, and a cut stream never yields wrong bytes
//   1  any stream: the rest is a stored stream with a recorded size from the
//      next three bytes; what comes out, if anything, has that size and is
//      what the library's one-shot decoder makes of the stream
//   2  lookup: each line of the rest is a path of a table made from them;
//      every path finds its own bytes, near misses find nothing
//   3  the table generated at build time from fuzz/page: any path finds
//      exactly the file of that name under fuzz/page, or nothing

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/asset_table.hpp"
#include "app/config/embedded_asset_set.hpp"
#include "fuzz/page_files.hpp"

namespace tessor::config {
const AssetTable& fuzz_asset_table();
}

namespace {

using tessor::config::AssetRecord;
using tessor::config::AssetTable;
using tessor::config::EmbeddedAssetSet;
using tessor::config::decompress_asset;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string compress(std::string_view plain, int quality, int window) {
  std::string stored(BrotliEncoderMaxCompressedSize(plain.size()) + 16, '\0');
  std::size_t stored_size = stored.size();
  require(BrotliEncoderCompress(quality, window, BROTLI_MODE_GENERIC, plain.size(),
                                reinterpret_cast<const std::uint8_t*>(plain.data()), &stored_size,
                                reinterpret_cast<std::uint8_t*>(stored.data())) == BROTLI_TRUE);
  stored.resize(stored_size);
  return stored;
}

void round_trip(std::string_view input) {
  if (input.size() < 2) return;
  // Slow qualities on small inputs only, so each run stays quick.
  int quality = static_cast<std::uint8_t>(input[0]) % 12;
  if (input.size() > 4096 && quality > 5) quality = 5;
  const int window = BROTLI_MIN_WINDOW_BITS + static_cast<std::uint8_t>(input[1]) % 15;  // 10..24
  const std::string_view plain = input.substr(2);
  std::string stored = compress(plain, quality, window);

  const std::optional<std::string> back = decompress_asset(AssetRecord{"/x", stored, plain.size()});
  require(back && *back == plain);
  require(!decompress_asset(AssetRecord{"/x", stored, plain.size() + 1}));
  if (!plain.empty()) require(!decompress_asset(AssetRecord{"/x", stored, plain.size() - 1}));

  const std::string longer = stored + '\0';
  require(!decompress_asset(AssetRecord{"/x", longer, plain.size()}));
  const std::optional<std::string> cut =
      decompress_asset(AssetRecord{"/x", std::string_view(stored).substr(0, stored.size() - 1), plain.size()});
  require(!cut || *cut == plain);
}

void any_stream(std::string_view input) {
  if (input.size() < 3) return;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<std::uint8_t>(input[i])); };
  std::uint64_t plain_bytes = (byte(0) | byte(1) << 8 | byte(2) << 16) & 0xFFFFF;
  // The top byte set stands for a recorded size far beyond any page file:
  // refused before anything is reserved.
  const bool damaged = byte(2) == 0xFF;
  if (damaged) plain_bytes = (std::uint64_t{1} << 30) + 1 + (byte(0) << 24);
  const std::string_view stored = input.substr(3);
  const std::optional<std::string> plain = decompress_asset(AssetRecord{"/x", stored, plain_bytes});
  if (damaged) require(!plain);
  if (!plain) return;
  require(plain->size() == plain_bytes);
  std::string reference(plain_bytes, '\0');
  std::size_t decoded = reference.size();
  require(BrotliDecoderDecompress(stored.size(), reinterpret_cast<const std::uint8_t*>(stored.data()), &decoded,
                                  reinterpret_cast<std::uint8_t*>(reference.data())) == BROTLI_DECODER_RESULT_SUCCESS);
  require(decoded == plain_bytes && reference == *plain);
}

void lookup(std::string_view input) {
  std::set<std::string> paths;
  while (!input.empty() && paths.size() < 64) {
    const std::size_t end = input.find('\n');
    paths.insert(std::string(input.substr(0, end)));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  std::vector<std::string> stored;
  stored.reserve(paths.size());
  for (const std::string& path : paths) stored.push_back(compress(path, 0, BROTLI_DEFAULT_WINDOW));
  std::vector<AssetRecord> records;
  std::size_t k = 0;
  for (const std::string& path : paths) {
    records.push_back(AssetRecord{path, stored[k], path.size()});
    ++k;
  }
  const AssetTable table{records, {}, {}};
  const EmbeddedAssetSet assets(table);
  require(assets.size() == paths.size());
  require(assets.paths() == std::vector<std::string>(paths.begin(), paths.end()));

  for (const std::string& path : paths) {
    const AssetRecord* record = assets.record(path);
    require(record != nullptr && record->path == path);
    const std::optional<std::string> found = assets.find(path);
    require(found && *found == path);
    for (const std::string& near : {path + "x", path + '\0', "/" + path, path.substr(0, path.size() / 2)}) {
      require(assets.find(near).has_value() == (paths.count(near) == 1));
      require((assets.record(near) != nullptr) == (paths.count(near) == 1));
    }
  }
}

void generated_table(std::string_view path) {
  const EmbeddedAssetSet assets(tessor::config::fuzz_asset_table());
  const auto& files = page_files();
  require(assets.size() == files.size());
  const std::optional<std::string> found = assets.find(path);
  const auto file = files.find(std::string(path));
  require(found.has_value() == (file != files.end()));
  if (found) require(*found == file->second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: round_trip(rest); break;
    case 1: any_stream(rest); break;
    case 2: lookup(rest); break;
    default: generated_table(rest); break;
  }
  return 0;
}
