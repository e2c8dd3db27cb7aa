#pragma once
// ImportedSource: the answer of `import_source`, the chosen file's name and
// its whole text.

#include <cstdint>
#include <string>

#include "app/src/json/json_writer.hpp"

namespace tessor {

struct ImportedSource {
  std::string name;  // last path component, invalid UTF-8 replaced by U+FFFD
  std::string text;  // valid UTF-8, byte-order mark included when present
  std::uint64_t bytes = 0;

  friend bool operator==(const ImportedSource&, const ImportedSource&) = default;
};

// One JSON object: "name", "text", "bytes".
void serialize_imported_source(const ImportedSource& source, JsonWriter& writer) noexcept;

}  // namespace tessor
