#pragma once
// The vocabulary document as read, before any of its values is checked
// against the program's constants. Only what the later checks need is kept:
// texts too long to pass them are held as their length alone, and entries
// past the most a vocabulary can hold are only counted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace tessor {

struct SerializedEntry {
  std::uint8_t id = 0;
  std::string token_hex;            // empty when token_hex_bytes exceeds the keeping limit
  std::size_t token_hex_bytes = 0;  // UTF-8 bytes of the decoded JSON string
  std::uint64_t frequency = 0;
};

struct SerializedVocabulary {
  std::uint32_t schema_version = 0;
  bool lexical_spec_matches = false;
  std::uint64_t vocabulary_size = 0;
  std::uint8_t pad_id = 0;
  std::uint8_t unk_id = 0;
  std::uint64_t entry_count = 0;
  std::vector<SerializedEntry> entries;  // the first kept_entries only
  std::string sha256;                    // kept only when it is 64 bytes long
  std::size_t sha256_bytes = 0;
};

// Why a reading stopped short of a document; malformed covers every fault of
// syntax, shape, type, range, key set and trailing text.
enum class SerializedVocabularyFault : std::uint8_t { malformed, out_of_memory };

struct SerializedVocabularyLimits {
  std::size_t kept_entries;          // entries past this are counted, not kept
  std::size_t kept_token_hex_bytes;  // longer "token_hex" texts keep their length only
};

// Strict JSON (RFC 8259 whitespace, no byte-order mark, no trailing bytes but
// whitespace), each record either as an object with exactly its keys or as an
// array of its values in declared order. Never throws.
Result<SerializedVocabulary, SerializedVocabularyFault> read_serialized_vocabulary(
    std::string_view document, SerializedVocabularyLimits limits) noexcept;

}  // namespace tessor
