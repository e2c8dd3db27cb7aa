#pragma once
// The program's one UTF-8 validator, with the Unicode "maximal subpart"
// reading of where and how long the first defect is.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessor {

struct Utf8Error {
  // Bytes before the first defect; they form valid UTF-8.
  std::size_t valid_prefix;
  // Length (1 to 3) of the maximal invalid subpart at valid_prefix, or
  // nothing when the text ends inside a character that would otherwise be
  // valid (a truncated tail).
  std::optional<std::size_t> invalid_length;

  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

// Nothing when `text` is entirely valid UTF-8 (no surrogates, no overlong
// forms, nothing above U+10FFFF).
std::optional<Utf8Error> validate_utf8(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return !validate_utf8(text).has_value(); }

// Valid UTF-8 copy of `text` with each maximal invalid subpart (and a
// truncated tail) replaced by U+FFFD, the usual lossy conversion for names
// that come from outside, such as file names.
std::string replace_invalid_utf8(std::string_view text);

}  // namespace tessor
