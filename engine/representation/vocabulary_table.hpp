#pragma once
// The in-memory vocabulary: entries in id order (the order the digest covers),
// an index of entry positions sorted by token bytes for lookup, and the
// vocabulary digest. Immutable once built, so any number of threads may look
// up at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "base/vocabulary_failure.hpp"
#include "representation/sha256.hpp"

namespace tessor {

// Opens the digest encoding: the 15 ASCII bytes "TESSOR-VOCAB-01" and a zero byte.
inline constexpr std::array<std::uint8_t, 16> VOCABULARY_FORMAT_ID = {
    'T', 'E', 'S', 'S', 'O', 'R', '-', 'V', 'O', 'C', 'A', 'B', '-', '0', '1', 0};
inline constexpr std::uint32_t VOCABULARY_SCHEMA_VERSION = 1;
inline constexpr std::string_view LEXICAL_SPEC_ID = "tessor-lexical-2026-11-29";

inline constexpr std::size_t VOCABULARY_SIZE = 128;
inline constexpr std::uint8_t PAD_ID = 0;
inline constexpr std::uint8_t UNK_ID = 1;
// Ids 0 and 1 are reserved, so entries take ids 2..127.
inline constexpr std::uint8_t FIRST_ENTRY_ID = 2;
inline constexpr std::size_t MAX_VOCABULARY_ENTRIES = VOCABULARY_SIZE - 2;
inline constexpr std::size_t MAX_TOKEN_BYTES = 65536;

using VocabularyDigest = Sha256Digest;

struct VocabularyEntry {
  std::string token;  // the key's bytes, 1..MAX_TOKEN_BYTES, compared byte-wise
  std::uint64_t frequency = 0;
  std::uint8_t id = 0;

  friend bool operator==(const VocabularyEntry&, const VocabularyEntry&) = default;
};

class VocabularyTable {
 public:
  VocabularyTable(VocabularyTable&&) noexcept = default;
  VocabularyTable& operator=(VocabularyTable&&) noexcept = default;
  VocabularyTable(const VocabularyTable&) = delete;
  VocabularyTable& operator=(const VocabularyTable&) = delete;

  // In id order: the entry at position p has id p + 2.
  std::span<const VocabularyEntry> entries() const noexcept { return entries_; }
  // Positions into entries(), ascending by token bytes.
  std::span<const std::uint8_t> index() const noexcept { return index_; }
  const VocabularyDigest& digest() const noexcept { return digest_; }

  // Keys of one byte are answered from a table of all 256, keys of up to
  // SHORT_KEY_BYTES from a hash of packed keys, longer ones by the binary
  // search; every path gives what the binary search gives.
  static constexpr std::size_t SHORT_KEY_BYTES = 8;
  static constexpr std::size_t SHORT_KEY_SLOTS = 256;

 private:
  friend Result<VocabularyTable, VocabularyFailure> build_vocabulary_table(
      std::vector<VocabularyEntry>&& entries);
  friend std::uint8_t vocabulary_token_id(const VocabularyTable& table, std::string_view key) noexcept;

  struct ShortKeySlot {
    std::uint64_t packed = 0;  // the key's bytes, packed
    std::uint8_t length = 0;   // 0 marks an empty slot (keys are never empty)
    std::uint8_t id = 0;
  };

  VocabularyTable() = default;

  std::vector<VocabularyEntry> entries_;
  std::vector<std::uint8_t> index_;
  VocabularyDigest digest_{};
  std::array<ShortKeySlot, SHORT_KEY_SLOTS> short_keys_{};
  std::array<std::uint8_t, 256> single_byte_ids_{};  // UNK_ID where no entry
};

// Takes ownership of the decoded entries and checks ids, token lengths,
// frequencies, uniqueness and order before indexing and digesting them.
// On failure the entries are released.
Result<VocabularyTable, VocabularyFailure> build_vocabulary_table(std::vector<VocabularyEntry>&& entries);

// Binary search of the index for the entry whose token is exactly `key`;
// nullptr when there is none. Never allocates, never fails.
const VocabularyEntry* vocabulary_lookup(const VocabularyTable& table, std::string_view key) noexcept;

// The id of `key`: its entry's id, or UNK_ID when the table has none. Gives
// what vocabulary_lookup gives, through a faster path for short keys.
std::uint8_t vocabulary_token_id(const VocabularyTable& table, std::string_view key) noexcept;

// Byte-wise order of token keys with unsigned bytes; a proper prefix sorts first.
int compare_token_bytes(std::string_view a, std::string_view b) noexcept;

}  // namespace tessor
