// UTF-8 validation after Unicode's table of well-formed byte sequences
// (no overlong forms, no surrogates, nothing above U+10FFFF). ASCII runs are
// checked sixteen bytes at a time.

#include "base/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace tessor {
namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

std::uint64_t load64(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Allowed range of the second byte after `lead`, and how many continuation
// bytes follow in all. count 0: the byte cannot start a character.
struct LeadRule {
  unsigned char second_low;
  unsigned char second_high;
  std::size_t continuations;
};

LeadRule rule_for(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {0x80, 0xBF, 1};
  if (lead == 0xE0) return {0xA0, 0xBF, 2};  // no overlong three-byte forms
  if (lead == 0xED) return {0x80, 0x9F, 2};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {0x80, 0xBF, 2};
  if (lead == 0xF0) return {0x90, 0xBF, 3};  // no overlong four-byte forms
  if (lead >= 0xF1 && lead <= 0xF3) return {0x80, 0xBF, 3};
  if (lead == 0xF4) return {0x80, 0x8F, 3};  // nothing above U+10FFFF
  return {0, 0, 0};
}

}  // namespace

std::optional<Utf8Error> validate_utf8(std::string_view text) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = begin + text.size();
  const unsigned char* p = begin;
  while (p != end) {
    if (end - p >= 16 && ((load64(p) | load64(p + 8)) & HIGH_BITS) == 0) {
      p += 16;
      continue;
    }
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    const LeadRule rule = rule_for(lead);
    const std::size_t offset = static_cast<std::size_t>(p - begin);
    if (rule.continuations == 0) return Utf8Error{offset, 1};
    // Walk the sequence; the first byte out of range ends the maximal
    // subpart, running out of text first leaves it merely truncated.
    for (std::size_t i = 1; i <= rule.continuations; ++i) {
      if (p + i == end) return Utf8Error{offset, std::nullopt};
      const unsigned char low = i == 1 ? rule.second_low : 0x80;
      const unsigned char high = i == 1 ? rule.second_high : 0xBF;
      if (p[i] < low || p[i] > high) return Utf8Error{offset, i};
    }
    p += rule.continuations + 1;
  }
  return std::nullopt;
}

std::string replace_invalid_utf8(std::string_view text) {
  static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  while (const auto error = validate_utf8(text)) {
    out.append(text.substr(0, error->valid_prefix));
    out.append(REPLACEMENT);
    const std::size_t skipped = error->invalid_length.value_or(text.size() - error->valid_prefix);
    text.remove_prefix(error->valid_prefix + skipped);
  }
  out.append(text);
  return out;
}

}  // namespace tessor
