#pragma once
// The form of a generated asset table: every file of a page build, stored
// as one Brotli stream, sorted by path, with the content-security hash
// sources of its scripts. Tables are generated at build time by
// tools/assets/asset_packer.cpp and live in the executable's read-only data.

#include <cstdint>
#include <span>
#include <string_view>

namespace tessor::config {

struct AssetRecord {
  std::string_view path;    // absolute on the app origin: "/index.html"
  std::string_view stored;  // the Brotli stream
  std::uint64_t plain_bytes;
};

struct PageHashRecord {
  std::string_view page;                     // an HTML path of the table
  std::span<const std::string_view> hashes;  // its inline scripts
};

struct AssetTable {
  std::span<const AssetRecord> records;              // sorted by path, unique
  std::span<const std::string_view> script_hashes;   // one per script file
  std::span<const PageHashRecord> page_hashes;       // sorted by page
};

}  // namespace tessor::config
