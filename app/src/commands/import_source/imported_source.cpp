/*
 * Writes the record as one JSON object; the import tests compare the text exactly, so key order
 * matters.
 */
#include "app/src/commands/import_source/imported_source.hpp"

namespace tessor {

void serialize_imported_source(const ImportedSource& source, JsonWriter& writer) noexcept {
  writer.begin_object();
  writer.key("name").string(source.name);
  writer.key("text").string(source.text);
  writer.key("bytes").integer(source.bytes);
  writer.end_object();
}

}  // namespace tessor
