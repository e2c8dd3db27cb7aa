/*
 * Builds JSON text in one growing string, with a stack of open containers deciding which calls are
 * legal and where separators go. Values pass through begin_value(), which writes the commas
 * between array elements and settles a pending key in an object, while key() writes the commas
 * between members. The put() calls do not check for space, so room is reserved before them. The
 * first failure is latched, and finish() turns the state into a document or an error and resets
 * the writer.
 */
#include "app/src/json/json_writer.hpp"

#include "base/utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace tessor {
namespace {

// What a byte needs inside a JSON string: 0 nothing, 1 an escape. Text is
// checked as UTF-8 as a whole before it is written.
constexpr std::array<std::uint8_t, 256> make_byte_classes() {
  // Bytes from 0x80 up stay 0, so multi-byte UTF-8 characters are copied unescaped.
  std::array<std::uint8_t, 256> classes{};
  for (std::size_t b = 0; b < 0x20; ++b) classes[b] = 1;
  classes['"'] = 1;
  classes['\\'] = 1;
  return classes;
}
constexpr std::array<std::uint8_t, 256> BYTE_CLASSES = make_byte_classes();

}  // namespace

std::string_view json_write_error_name(JsonWriteError error) noexcept {
  switch (error) {
    case JsonWriteError::out_of_memory: return "out_of_memory";
    case JsonWriteError::misplaced_key: return "misplaced_key";
    case JsonWriteError::misplaced_value: return "misplaced_value";
    case JsonWriteError::unbalanced: return "unbalanced";
    case JsonWriteError::too_deep: return "too_deep";
    case JsonWriteError::empty: return "empty";
  }
  // Reached only by a value outside the enumeration.
  return "unknown";
}

JsonWriter::JsonWriter(JsonLayout layout, std::size_t initial_capacity) noexcept : layout_(layout) {
  // A failed first allocation is latched like any other and surfaces at finish().
  if (initial_capacity > 0) reserve(initial_capacity);
}

void JsonWriter::fail(JsonWriteError error) noexcept {
  // The first error is kept, so finish() reports the cause and not a consequence.
  if (!error_) error_ = error;
}

bool JsonWriter::grow(std::size_t more) noexcept {
  if (error_) return false;
  // Subtracting avoids an overflowing sum. Passing this test also guarantees that the loop below
  // ends, since capacity stops growing at max_size().
  if (more > buffer_.max_size() - size_) {
    fail(JsonWriteError::out_of_memory);
    return false;
  }
  std::size_t capacity = buffer_.size() < DEFAULT_CAPACITY ? DEFAULT_CAPACITY : buffer_.size();
  // With size_ at 120, 128 bytes held and 200 more wanted, capacity goes from 128 through 256,
  // which leaves only 136 free, to 512.
  while (capacity - size_ < more) {
    capacity = capacity > buffer_.max_size() / 2 ? buffer_.max_size() : capacity * 2;
  }
  try {
    // Grows the string's length and not just its capacity, because put() writes by index and has
    // to stay inside it.
    buffer_.resize(capacity);
  } catch (const std::bad_alloc&) {
    fail(JsonWriteError::out_of_memory);
    return false;
  } catch (const std::length_error&) {
    fail(JsonWriteError::out_of_memory);
    return false;
  }
  return true;
}

void JsonWriter::new_line(std::size_t depth) noexcept {
  const std::size_t spaces = 2 * depth;
  if (!reserve(1 + spaces)) return;
  put('\n');
  std::memset(buffer_.data() + size_, ' ', spaces);
  size_ += spaces;
}

bool JsonWriter::begin_value_slow() noexcept {
  if (error_) return false;
  if (depth_ == 0) {
    if (root_written_) {
      fail(JsonWriteError::misplaced_value);
      return false;
    }
    root_written_ = true;
    return true;
  }
  Level& level = levels_[depth_ - 1];
  if (level.frame == Frame::object) {
    if (!level.awaiting_value) {
      fail(JsonWriteError::misplaced_value);
      return false;
    }
    level.awaiting_value = false;
    return true;
  }
  if (level.has_members) {
    if (!reserve(1)) return false;
    put(',');
  }
  level.has_members = true;
  if (layout_ == JsonLayout::indented) new_line(depth_);
  return !error_;
}

JsonWriter& JsonWriter::open(char bracket, Frame frame) noexcept {
  if (error_) return *this;
  // Tested before a separator is written; levels_ has MAX_DEPTH slots, so one more container would
  // index past its end.
  if (depth_ == MAX_DEPTH) {
    fail(JsonWriteError::too_deep);
    return *this;
  }
  if (!begin_value() || !reserve(1)) return *this;
  put(bracket);
  levels_[depth_++] = Level{frame, false, false};
  return *this;
}

JsonWriter& JsonWriter::close(char bracket, Frame frame) noexcept {
  if (error_) return *this;
  // A key still waiting for its value counts as unbalanced too, so an object cannot end right
  // after a key.
  if (depth_ == 0 || levels_[depth_ - 1].frame != frame || levels_[depth_ - 1].awaiting_value) {
    fail(JsonWriteError::unbalanced);
    return *this;
  }
  const bool had_members = levels_[depth_ - 1].has_members;
  // Popping first puts the bracket at the parent's indentation; the flag saved above keeps an
  // empty container on one line.
  --depth_;
  if (had_members && layout_ == JsonLayout::indented) new_line(depth_);
  if (!reserve(1)) return *this;
  put(bracket);
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) noexcept {
  if (error_) return *this;
  if (depth_ == 0 || levels_[depth_ - 1].frame != Frame::object || levels_[depth_ - 1].awaiting_value) {
    fail(JsonWriteError::misplaced_key);
    return *this;
  }
  Level& level = levels_[depth_ - 1];
  if (level.has_members) {
    if (!reserve(1)) return *this;
    put(',');
  }
  if (layout_ == JsonLayout::indented) new_line(depth_);
  write_quoted(name);
  if (!reserve(2)) return *this;
  put(':');
  if (layout_ == JsonLayout::indented) put(' ');
  level.has_members = true;
  // Until begin_value() clears this flag, another key or a closing bracket is an error.
  level.awaiting_value = true;
  return *this;
}

void JsonWriter::write_quoted(std::string_view text) noexcept {
  if (!is_valid_utf8(text)) {
    // Invalid UTF-8 never reaches the output: each broken sequence becomes
    // one U+FFFD. Rare (text that came from outside), so a copy is fine.
    std::string repaired;
    try {
      repaired = replace_invalid_utf8(text);
    } catch (const std::bad_alloc&) {
      fail(JsonWriteError::out_of_memory);
      return;
    }
    write_escaped(repaired);
    return;
  }
  write_escaped(text);
}

void JsonWriter::write_escaped(std::string_view text) noexcept {
  // Room for the plain case; escapes reserve their extra.
  if (!reserve(text.size() + 2)) return;
  put('"');
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = i;
    while (run < n && BYTE_CLASSES[bytes[run]] == 0) ++run;
    if (run > i) {
      put(text.substr(i, run - i));
      i = run;
      if (i == n) break;
    }
    const unsigned char b = bytes[i];
    // Worst case "\u00XX"; the byte itself was already counted.
    if (!reserve(6 + (n - i))) return;
    put('\\');
    switch (b) {
      case '"': put('"'); break;
      case '\\': put('\\'); break;
      case '\b': put('b'); break;
      case '\f': put('f'); break;
      case '\n': put('n'); break;
      case '\r': put('r'); break;
      case '\t': put('t'); break;
      // Byte 0x1f, for instance, splits into 1 and 15 and ends in 1f.
      default: {
        constexpr char HEX[] = "0123456789abcdef";
        put('u');
        put('0');
        put('0');
        put(HEX[b >> 4]);
        put(HEX[b & 0x0F]);
      }
    }
    ++i;
  }
  put('"');
}

JsonWriter& JsonWriter::string(std::string_view text) noexcept {
  if (begin_value()) write_quoted(text);
  return *this;
}

JsonWriter& JsonWriter::number(double value) noexcept {
  // Decided before begin_value(), because null() calls it itself and a second call would add a
  // separator or fail.
  if (!std::isfinite(value)) return null();
  // Shortest round-trip forms are at most 24 characters; ".0" may follow.
  constexpr std::size_t MAX_CHARS = 32;
  if (!begin_value() || !reserve(MAX_CHARS)) return *this;
  char* first = buffer_.data() + size_;
  char* last = first + MAX_CHARS;
  char* end = std::to_chars(first, last, value).ptr;
  if (layout_ == JsonLayout::indented && std::trunc(value) == value) {
    // Integral doubles must still read as doubles: "1.0", and "100000.0"
    // rather than "1e+05" while the double holds the integer exactly.
    constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0;  // 2^53
    const std::string_view shortest(first, static_cast<std::size_t>(end - first));
    // 100000.0 first comes out as 1e+05, is rewritten as 100000 and then gets its ".0". 1e+22 is
    // above the limit and stays, its exponent already marking it as a double.
    if (shortest.find('e') != std::string_view::npos && std::fabs(value) < EXACT_INTEGER_LIMIT) {
      end = std::to_chars(first, last, value, std::chars_format::fixed).ptr;
    }
    if (std::string_view(first, static_cast<std::size_t>(end - first)).find_first_of(".e") ==
        std::string_view::npos) {
      *end++ = '.';
      *end++ = '0';
    }
  }
  size_ += static_cast<std::size_t>(end - first);
  return *this;
}

JsonDocument JsonWriter::finish() noexcept {
  // Saved in a local because the members are reset before the result is returned.
  std::optional<JsonWriteError> error = error_;
  if (!error && depth_ != 0) error = JsonWriteError::unbalanced;
  if (!error && !root_written_) error = JsonWriteError::empty;
  std::string text;
  if (!error) {
    buffer_.resize(size_);  // shrinking: no allocation
    text = std::move(buffer_);
  }
  // The reset also follows a failure, so the writer is usable again with the same layout. Old
  // entries in levels_ do no harm, as open() overwrites a slot before it counts.
  buffer_ = std::string();
  size_ = 0;
  depth_ = 0;
  root_written_ = false;
  error_.reset();
  if (error) return JsonDocument(*error);
  return JsonDocument(std::move(text));
}

}  // namespace tessor
