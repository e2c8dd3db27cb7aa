// Any bytes into the vocabulary document reader: a table or one failure,
// never a crash, hang, leak or stray read. An accepted table must also hold
// together: ids in sequence, index sorted, every lookup path agreeing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "representation/vocabulary_document.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::uint8_t reference_id(const tessor::VocabularyTable& table, std::string_view key) {
  const tessor::VocabularyEntry* entry = tessor::vocabulary_lookup(table, key);
  return entry != nullptr ? entry->id : tessor::UNK_ID;
}

void check_table(const tessor::VocabularyTable& table, std::string_view input) {
  const auto entries = table.entries();
  const auto index = table.index();
  require(entries.size() <= tessor::MAX_VOCABULARY_ENTRIES && index.size() == entries.size());
  for (std::size_t p = 0; p < entries.size(); ++p) {
    require(entries[p].id == p + tessor::FIRST_ENTRY_ID);
    require(!entries[p].token.empty() && entries[p].token.size() <= tessor::MAX_TOKEN_BYTES);
    require(entries[p].frequency != 0);
    require(tessor::vocabulary_lookup(table, entries[p].token) == &entries[p]);
    require(tessor::vocabulary_token_id(table, entries[p].token) == entries[p].id);
  }
  for (std::size_t i = 1; i < index.size(); ++i) {
    require(tessor::compare_token_bytes(entries[index[i - 1]].token, entries[index[i]].token) < 0);
  }
  // Slices of the input make keys that are near the tokens but mostly not them.
  for (std::size_t at = 0; at < input.size() && at < 512; ++at) {
    for (std::size_t length = 0; length <= 10 && at + length <= input.size(); ++length) {
      const std::string_view key = input.substr(at, length);
      require(tessor::vocabulary_token_id(table, key) == reference_id(table, key));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto table = tessor::parse_vocabulary_json(std::span<const std::uint8_t>(data, size));
  if (table.ok()) {
    check_table(table.value(),
                std::string_view(reinterpret_cast<const char*>(data), size));
  }
  return 0;
}
