#pragma once
// EmbeddedAssetSet: the page's files as the shell asks for them. Each lookup
// finds the record by exact path and decompresses it into a new buffer;
// nothing is cached, and a stream that does not decode to exactly its
// recorded size yields nothing.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/asset_table.hpp"
#include "shell/web/asset_source.hpp"

namespace tessor::config {

// The stored stream of `record` decoded, or nothing when it is corrupt or
// its length differs from the record's.
std::optional<std::string> decompress_asset(const AssetRecord& record);

class EmbeddedAssetSet final : public shell::AssetSource {
 public:
  explicit EmbeddedAssetSet(const AssetTable& table) noexcept : table_(&table) {}

  std::optional<std::string> find(std::string_view path) const override;
  std::vector<shell::HashSource> hash_sources(std::string_view page_path) const override;
  std::vector<std::string> paths() const override;

  // The record at `path`, or null.
  const AssetRecord* record(std::string_view path) const noexcept;
  std::size_t size() const noexcept { return table_->records.size(); }
  std::span<const std::string_view> global_script_hashes() const noexcept { return table_->script_hashes; }

 private:
  const AssetTable* table_;
};

}  // namespace tessor::config
