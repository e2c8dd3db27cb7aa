#pragma once
// AssetSource: where the app origin's files come from. Paths are absolute on
// the origin ("/index.html", "/assets/x.js") and compared byte for byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One content-security hash source, "'sha256-<base64>'", with the directive
// it belongs to.
struct HashSource {
  enum class Kind : std::uint8_t { script, style };
  Kind kind;
  std::string source;
  friend bool operator==(const HashSource&, const HashSource&) = default;
};

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The file's plain bytes, or nothing when there is no such file or its
  // stored form cannot be read back.
  virtual std::optional<std::string> find(std::string_view path) const = 0;
  // The hash sources that a page's policy must allow: those of every page,
  // then the page's own.
  virtual std::vector<HashSource> hash_sources(std::string_view page_path) const = 0;
  // Every path, in the source's own order.
  virtual std::vector<std::string> paths() const = 0;
};

}  // namespace shell
