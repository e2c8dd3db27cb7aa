#pragma once
// Helpers shared by the representation tests.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "representation/sha256.hpp"
#include "representation/vocabulary_table.hpp"

namespace tessor::testing {

inline std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

inline std::string hex(std::string_view bytes) {
  return hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

inline VocabularyEntry entry(std::string token, std::uint64_t frequency, std::uint8_t id) {
  return VocabularyEntry{std::move(token), frequency, id};
}

// Entries with ids from 2 in list order; the list must already be in
// vocabulary order (frequency descending, ties by token bytes).
inline std::vector<VocabularyEntry> numbered(const std::vector<std::pair<std::string, std::uint64_t>>& tokens) {
  std::vector<VocabularyEntry> out;
  for (std::size_t p = 0; p < tokens.size(); ++p) {
    out.push_back(entry(tokens[p].first, tokens[p].second, static_cast<std::uint8_t>(p + FIRST_ENTRY_ID)));
  }
  return out;
}

// Builds a table the test expects to be valid; aborts the test binary otherwise.
inline VocabularyTable must_build(std::vector<VocabularyEntry> entries) {
  Result<VocabularyTable, VocabularyFailure> table = build_vocabulary_table(std::move(entries));
  if (!table) std::abort();
  return std::move(table).value();
}

// The digest of a three-entry vocabulary and of the empty one, worked out
// independently of this code from the canonical encoding.
inline constexpr std::string_view SMALL_VOCABULARY_DIGEST =
    "c5af54efb488429b08254dbf9c6ffceb2a27bb5bc9cd1e299d6a0cbb234bf019";
inline constexpr std::string_view EMPTY_VOCABULARY_DIGEST =
    "7363b2384ca4af224d35d6378012edccdcef9394d7d71a41e0d638dd046fd126";

inline std::vector<VocabularyEntry> small_vocabulary() {
  return {entry("IDENT", 100, 2), entry("=", 50, 3), entry("NUMBER", 50, 4)};
}

// A vocabulary document in object form with `entries` and `digest` as given
// and every other field at its one accepted value.
inline std::string vocabulary_document_text(const std::vector<VocabularyEntry>& entries,
                                            std::span<const std::uint8_t> digest) {
  std::string listed;
  for (const VocabularyEntry& e : entries) {
    if (!listed.empty()) listed += ",";
    listed += "{\"id\":" + std::to_string(e.id) + ",\"token_hex\":\"" + hex(e.token) +
              "\",\"frequency\":" + std::to_string(e.frequency) + "}";
  }
  return "{\"schema_version\":1,\"lexical_spec\":\"tessor-lexical-2026-11-29\",\"vocabulary_size\":128,"
         "\"pad_id\":0,\"unk_id\":1,\"entries\":[" +
         listed + "],\"sha256\":\"" + hex(digest) + "\"}";
}

}  // namespace tessor::testing

namespace tessor {
inline void PrintTo(const VocabularyFailure& failure, std::ostream* out) {
  *out << "VocabularyFailure{reason " << static_cast<int>(failure.reason) << ", " << failure.first << ", "
       << failure.second << "}";
}
}  // namespace tessor
