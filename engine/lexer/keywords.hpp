#pragma once
// Keyword test. Keywords are at most eight bytes, so each text packs into
// one 64-bit key, big-endian and zero-padded: comparing keys is comparing
// the texts in byte order (identifiers hold no NUL), a proper prefix first.
// The binary search runs over the packed copy of the sorted table, narrowed
// to the entries that share the identifier's first byte; a first byte and
// length that no keyword has are rejected before any search.

#include <algorithm>
#include <array>
#include <cstdint>

#include "lexer/lexer.hpp"

namespace tessor::lexer_detail {

static_assert(std::is_sorted(PYTHON_KEYWORDS.begin(), PYTHON_KEYWORDS.end()),
              "keyword lookup relies on byte order");

inline constexpr std::size_t LONGEST_KEYWORD = 8;

constexpr std::uint64_t pack(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < LONGEST_KEYWORD; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return key;
}

struct Bucket {
  std::uint8_t begin = 0;    // entries [begin, end) of PYTHON_KEYWORDS
  std::uint8_t end = 0;
  std::uint16_t lengths = 0;  // bit n: some entry has n bytes
};

struct KeywordIndex {
  std::array<std::uint64_t, PYTHON_KEYWORDS.size()> keys{};
  std::array<Bucket, 128> buckets{};
};

constexpr KeywordIndex make_index() {
  KeywordIndex index{};
  for (std::size_t i = 0; i < PYTHON_KEYWORDS.size(); ++i) {
    const std::string_view keyword = PYTHON_KEYWORDS[i];
    index.keys[i] = pack(keyword);
    Bucket& bucket = index.buckets[static_cast<unsigned char>(keyword[0])];
    if (bucket.begin == bucket.end) bucket.begin = static_cast<std::uint8_t>(i);
    bucket.end = static_cast<std::uint8_t>(i + 1);
    bucket.lengths = static_cast<std::uint16_t>(bucket.lengths | (1u << keyword.size()));
  }
  return index;
}

inline constexpr KeywordIndex KEYWORD_INDEX = make_index();

constexpr bool keys_are_sorted() {
  for (std::size_t i = 1; i < KEYWORD_INDEX.keys.size(); ++i) {
    if (KEYWORD_INDEX.keys[i - 1] >= KEYWORD_INDEX.keys[i]) return false;
  }
  return true;
}
static_assert(keys_are_sorted(), "packed keys must keep the table's order");

inline bool is_keyword(std::string_view text) {
  if (text.empty() || text.size() > LONGEST_KEYWORD) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= KEYWORD_INDEX.buckets.size()) return false;
  const Bucket bucket = KEYWORD_INDEX.buckets[first];
  if ((bucket.lengths & (1u << text.size())) == 0) return false;
  const std::uint64_t key = pack(text);
  return std::binary_search(KEYWORD_INDEX.keys.begin() + bucket.begin, KEYWORD_INDEX.keys.begin() + bucket.end, key);
}

}  // namespace tessor::lexer_detail
