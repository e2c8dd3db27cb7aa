#pragma once
// Keyword test. Keywords are at most eight bytes, so each text packs into
// one 64-bit key, big-endian and zero-padded: comparing keys is comparing
// the texts in byte order (identifiers hold no NUL), a proper prefix first.
// The sorted table is split by first byte into buckets of eight keys, padded
// with a key above every text, and each bucket is binary searched in three
// fixed, branch-free steps.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "lexer/lexer.hpp"

namespace tessor::lexer_detail {

static_assert(std::is_sorted(PYTHON_KEYWORDS.begin(), PYTHON_KEYWORDS.end()),
              "keyword lookup relies on byte order");

inline constexpr std::size_t LONGEST_KEYWORD = 8;
inline constexpr std::size_t BUCKET_SIZE = 8;
inline constexpr std::uint64_t ABOVE_EVERY_KEY = ~std::uint64_t{0};

// `text` holds at most LONGEST_KEYWORD bytes.
constexpr std::uint64_t pack_keyword(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < LONGEST_KEYWORD; ++i) {
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return key;
}

using KeywordBucket = std::array<std::uint64_t, BUCKET_SIZE>;

struct KeywordIndex {
  // Bucket 0 holds no keyword; first bytes that begin none map to it.
  std::array<KeywordBucket, 32> buckets{};
  std::array<std::uint8_t, 128> bucket_of{};
};

constexpr KeywordIndex make_keyword_index() {
  KeywordIndex index{};
  for (KeywordBucket& bucket : index.buckets) bucket.fill(ABOVE_EVERY_KEY);
  std::size_t used = 1;
  std::array<std::size_t, 32> filled{};
  for (const std::string_view keyword : PYTHON_KEYWORDS) {
    const auto first = static_cast<unsigned char>(keyword[0]);
    if (index.bucket_of[first] == 0) index.bucket_of[first] = static_cast<std::uint8_t>(used++);
    const std::size_t b = index.bucket_of[first];
    // Table order is kept: keys go into their bucket in ascending order.
    index.buckets[b][filled[b]++] = pack_keyword(keyword);
  }
  return index;
}

inline constexpr KeywordIndex KEYWORD_INDEX = make_keyword_index();

constexpr bool keyword_index_is_sound() {
  std::array<std::size_t, 32> counts{};
  for (const std::string_view keyword : PYTHON_KEYWORDS) {
    if (keyword.size() > LONGEST_KEYWORD) return false;
    ++counts[KEYWORD_INDEX.bucket_of[static_cast<unsigned char>(keyword[0])]];
  }
  // Every bucket keeps its last slot as padding, so a search never runs off.
  for (const std::size_t count : counts) {
    if (count >= BUCKET_SIZE) return false;
  }
  return true;
}
static_assert(keyword_index_is_sound(), "keyword buckets overflow");

// Index of the first key not below `key` in a bucket (at most 7: the last
// slot is padding above every key). Each step adds a comparison's outcome,
// so the search has no branch to mispredict.
constexpr std::size_t lower_bound_in_bucket(const KeywordBucket& keys, std::uint64_t key) {
  static_assert(BUCKET_SIZE == 8);
  std::size_t base = keys[4] < key ? 4 : 0;
  base += keys[base + 2] < key ? 2 : 0;
  base += keys[base + 1] < key ? 1 : 0;
  base += keys[base] < key ? 1 : 0;
  return base;
}

constexpr bool is_keyword(std::string_view text) {
  if (text.empty() || text.size() > LONGEST_KEYWORD) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= KEYWORD_INDEX.bucket_of.size()) return false;
  const KeywordBucket& bucket = KEYWORD_INDEX.buckets[KEYWORD_INDEX.bucket_of[first]];
  const std::uint64_t key = pack_keyword(text);
  return bucket[lower_bound_in_bucket(bucket, key)] == key;
}

inline std::uint64_t byte_swap(std::uint64_t value) {
#if defined(_MSC_VER) && !defined(__clang__)
  return _byteswap_uint64(value);
#else
  return __builtin_bswap64(value);
#endif
}

// Keeps the first `length` bytes of a big-endian word; a text too long to
// be a keyword keeps none, and the zero key matches no keyword.
inline constexpr std::array<std::uint64_t, LONGEST_KEYWORD + 2> KEEP_BYTES = [] {
  std::array<std::uint64_t, LONGEST_KEYWORD + 2> masks{};
  for (std::size_t length = 1; length <= LONGEST_KEYWORD; ++length) {
    masks[length] = ABOVE_EVERY_KEY << (8 * (LONGEST_KEYWORD - length));
  }
  return masks;
}();

// is_keyword for an identifier of `length` (>= 1) bytes at `at` that has at
// least eight bytes readable from `at`: one load, no byte loop, and no
// branch on the outcome.
inline bool is_keyword_at(const unsigned char* at, std::size_t length) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = byte_swap(word);
  const std::size_t kept = length < LONGEST_KEYWORD + 1 ? length : LONGEST_KEYWORD + 1;
  const std::uint64_t key = word & KEEP_BYTES[kept];
  const KeywordBucket& bucket = KEYWORD_INDEX.buckets[KEYWORD_INDEX.bucket_of[at[0] & 0x7Fu]];
  return bucket[lower_bound_in_bucket(bucket, key)] == key;
}

constexpr bool finds_every_keyword() {
  for (const std::string_view keyword : PYTHON_KEYWORDS) {
    if (!is_keyword(keyword)) return false;
  }
  return true;
}
static_assert(finds_every_keyword());

}  // namespace tessor::lexer_detail
