/*
 * Checks a list of vocabulary entries and turns it into a table with a digest and fast lookup from
 * token to id. Building validates the whole list first, then fills three ways in: an array for
 * one-byte tokens, a hash table for other short ones, and a sorted index of positions for binary
 * search. The entries stay in id order. Lookups pick the way by key length and must pack and hash
 * keys just as building did, or stored tokens would not be found.
 */
#include "representation/vocabulary_table.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tessor {
namespace {

// Writes the lowest byte first by shifting, so the digest does not depend on the machine's byte
// order: 128 becomes 80 00 00 00.
void put_u32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_u64(std::uint8_t* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The canonical encoding is streamed: a 59-byte header of the program's own
// constants, then one 13-byte record head and the token bytes per entry.
std::optional<VocabularyDigest> digest_entries(const std::vector<VocabularyEntry>& entries) {
  // The number fields take 18 bytes (4 + 4 + 4 + 1 + 1 + 4), so the two id texts must fill the
  // other 41. Changing a text's length means changing this figure too.
  constexpr std::size_t HEADER_BYTES = 59;
  std::array<std::uint8_t, HEADER_BYTES> header{};
  std::uint8_t* at = header.data();
  std::memcpy(at, VOCABULARY_FORMAT_ID.data(), VOCABULARY_FORMAT_ID.size());
  at += VOCABULARY_FORMAT_ID.size();
  put_u32(at, VOCABULARY_SCHEMA_VERSION);
  at += 4;
  put_u32(at, static_cast<std::uint32_t>(LEXICAL_SPEC_ID.size()));
  at += 4;
  std::memcpy(at, LEXICAL_SPEC_ID.data(), LEXICAL_SPEC_ID.size());
  at += LEXICAL_SPEC_ID.size();
  put_u32(at, static_cast<std::uint32_t>(VOCABULARY_SIZE));
  at += 4;
  *at++ = PAD_ID;
  *at++ = UNK_ID;
  put_u32(at, static_cast<std::uint32_t>(entries.size()));

  Sha256Hasher hasher;
  hasher.update(header);
  for (const VocabularyEntry& entry : entries) {
    // One byte of id, eight of frequency and four of token length. The length ahead of the token
    // keeps the boundary between records unambiguous.
    std::array<std::uint8_t, 13> record{};
    record[0] = entry.id;
    put_u64(record.data() + 1, entry.frequency);
    put_u32(record.data() + 9, static_cast<std::uint32_t>(entry.token.size()));
    hasher.update(record);
    hasher.update(std::string_view(entry.token));
  }
  return hasher.finish();
}

// Short keys are packed into one integer; with the length beside it the pair
// names the key exactly, since for each length every byte lands in the
// integer: 1 to 3 bytes from first, middle and last; 4 to 8 bytes from two
// overlapping four-byte loads.
std::uint32_t load_u32(const char* at) noexcept {
  // Copying allows a load from any address. The result follows the machine's byte order, which is
  // harmless because packed keys stay in memory and don't enter the digest.
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Takes 1 to 8 bytes; an empty key would read before its start. "for" packs as f, o, r, and
// "IDENT" as the overlapping loads "IDEN" and "DENT".
std::uint64_t pack_short_key(std::string_view key) noexcept {
  const char* at = key.data();
  const std::size_t n = key.size();
  if (n >= 4) return load_u32(at) | (std::uint64_t{load_u32(at + n - 4)} << 32);
  return std::uint64_t{static_cast<unsigned char>(at[0])} |
         (std::uint64_t{static_cast<unsigned char>(at[n / 2])} << 8) |
         (std::uint64_t{static_cast<unsigned char>(at[n - 1])} << 16);
}

std::size_t short_key_slot(std::uint64_t packed, std::size_t length) noexcept {
  // The length is mixed in because the packed value alone can be shared: "ab" and "abb" both pack
  // as a, b, b.
  const std::uint64_t mixed = (packed ^ (length * 0xD6E8FEB86659FD93ULL)) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(mixed >> 56);  // 8 bits: SHORT_KEY_SLOTS is 256
}
static_assert(VocabularyTable::SHORT_KEY_SLOTS == 256);
// With at most 126 entries some slot is always free, which is also what ends the probe loops.
static_assert(VocabularyTable::SHORT_KEY_SLOTS > 2 * MAX_VOCABULARY_ENTRIES, "keep probe chains short");

}  // namespace

// Orders by unsigned bytes, and a prefix comes before the longer text: "for" against "form" gives
// -1. Binary search, the sort and the tie rule rely on this one order.
int compare_token_bytes(std::string_view a, std::string_view b) noexcept {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Result<VocabularyTable, VocabularyFailure> build_vocabulary_table(std::vector<VocabularyEntry>&& entries) {
  // Whatever happens, the caller's list is ours now and released with us.
  std::vector<VocabularyEntry> list = std::move(entries);
  const std::size_t n = list.size();
  if (n > MAX_VOCABULARY_ENTRIES) return fail(VocabularyFailure::too_many_entries(n));

  // Each pass runs over the whole list before the next starts, so a bad field in the last entry is
  // reported ahead of a wrong sequence in the first ones. The range check has to come before seen
  // is indexed.
  std::array<bool, VOCABULARY_SIZE> seen{};
  for (std::size_t p = 0; p < n; ++p) {
    const VocabularyEntry& entry = list[p];
    if (entry.id < FIRST_ENTRY_ID || entry.id >= VOCABULARY_SIZE) {
      return fail(VocabularyFailure::id_out_of_range(p, entry.id));
    }
    if (entry.token.empty()) return fail(VocabularyFailure::empty_token(p));
    if (entry.token.size() > MAX_TOKEN_BYTES) return fail(VocabularyFailure::token_too_long(p, entry.token.size()));
    if (entry.frequency == 0) return fail(VocabularyFailure::zero_frequency(p, entry.token.size()));
    if (seen[entry.id]) return fail(VocabularyFailure::duplicate_id(p, entry.id));
    seen[entry.id] = true;
  }

  for (std::size_t p = 0; p < n; ++p) {
    const std::size_t expected = p + FIRST_ENTRY_ID;
    if (list[p].id != expected) return fail(VocabularyFailure::id_out_of_sequence(expected, list[p].id));
    // Compares each pair, at most 7875 for 126 entries, and reports the earlier place first.
    for (std::size_t q = 0; q < p; ++q) {
      if (list[q].token == list[p].token) return fail(VocabularyFailure::duplicate_token(q, p));
    }
  }

  for (std::size_t p = 1; p < n; ++p) {
    const VocabularyEntry& earlier = list[p - 1];
    const VocabularyEntry& later = list[p];
    // Frequencies may not rise, and equal ones need ascending tokens: at 60, "(" comes before ")".
    if (earlier.frequency < later.frequency ||
        (earlier.frequency == later.frequency && compare_token_bytes(earlier.token, later.token) > 0)) {
      return fail(VocabularyFailure::entries_out_of_order(p));
    }
  }

  VocabularyTable table;
  try {
    table.index_.resize(n);
  } catch (const std::bad_alloc&) {
    return fail(VocabularyFailure::allocation_failed(n, alignof(std::uint8_t)));
  }
  // The index holds positions in the list, not ids. The entry limit lets them fit in a byte.
  for (std::size_t p = 0; p < n; ++p) table.index_[p] = static_cast<std::uint8_t>(p);
  std::sort(table.index_.begin(), table.index_.end(), [&list](std::uint8_t a, std::uint8_t b) {
    return compare_token_bytes(list[a].token, list[b].token) < 0;
  });

  table.single_byte_ids_.fill(UNK_ID);
  for (const VocabularyEntry& entry : list) {
    if (entry.token.size() == 1) {
      table.single_byte_ids_[static_cast<unsigned char>(entry.token[0])] = entry.id;
      continue;
    }
    // Longer tokens are left to the binary search, as vocabulary_token_id expects.
    if (entry.token.size() > VocabularyTable::SHORT_KEY_BYTES) continue;
    const std::uint64_t packed = pack_short_key(entry.token);
    std::size_t slot = short_key_slot(packed, entry.token.size());
    while (table.short_keys_[slot].length != 0) slot = (slot + 1) % VocabularyTable::SHORT_KEY_SLOTS;
    table.short_keys_[slot] = {packed, static_cast<std::uint8_t>(entry.token.size()), entry.id};
  }

  // Has to run before the list is moved into the table, which would leave nothing to digest.
  const std::optional<VocabularyDigest> digest = digest_entries(list);
  // libcrypto only refuses for want of memory; the size of its request is not ours to know.
  if (!digest) return fail(VocabularyFailure::allocation_failed(0, 0));
  table.digest_ = *digest;
  table.entries_ = std::move(list);
  return table;
}

const VocabularyEntry* vocabulary_lookup(const VocabularyTable& table, std::string_view key) noexcept {
  const std::span<const std::uint8_t> index = table.index();
  const std::span<const VocabularyEntry> entries = table.entries();
  if (index.empty()) return nullptr;
  std::size_t base = 0;
  std::size_t size = index.size();
  // The last token not above the key, if there is one, stays within the size places from base. Ten
  // entries narrow as 10, 5, 3, 2, 1, and one final comparison tells a match from a near miss.
  while (size > 1) {
    const std::size_t half = size / 2;
    if (compare_token_bytes(entries[index[base + half]].token, key) <= 0) base += half;
    size -= half;
  }
  const VocabularyEntry& candidate = entries[index[base]];
  return compare_token_bytes(candidate.token, key) == 0 ? &candidate : nullptr;
}

// The empty key is turned away before packing, and a one-byte key needs no search because unused
// places hold UNK_ID.
std::uint8_t vocabulary_token_id(const VocabularyTable& table, std::string_view key) noexcept {
  if (key.size() == 1) return table.single_byte_ids_[static_cast<unsigned char>(key[0])];
  if (key.size() > VocabularyTable::SHORT_KEY_BYTES) {
    const VocabularyEntry* entry = vocabulary_lookup(table, key);
    return entry != nullptr ? entry->id : UNK_ID;
  }
  if (key.empty()) return UNK_ID;
  const std::uint64_t packed = pack_short_key(key);
  std::size_t slot = short_key_slot(packed, key.size());
  for (;;) {
    const VocabularyTable::ShortKeySlot& candidate = table.short_keys_[slot];
    // Building put each key in the first free slot from its start and removes none, so a free slot
    // here proves that the key is absent.
    if (candidate.length == 0) return UNK_ID;
    // The length must match too, or "ab" could be answered with the id of "abb".
    if (candidate.packed == packed && candidate.length == key.size()) return candidate.id;
    slot = (slot + 1) % VocabularyTable::SHORT_KEY_SLOTS;
  }
}

}  // namespace tessor
