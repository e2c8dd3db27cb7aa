#pragma once
// JsonWriter: the program's one JSON writer. A streaming builder: the caller
// writes keys and values in the order they must appear, the writer adds the
// punctuation and, in the indented layout, the line breaks and indentation.
//
// Numbers: integers in decimal; doubles in the shortest form that reads back
// as the same value (std::to_chars), a double that is not finite as null.
// Strings: quotation mark, reverse solidus and control characters escaped,
// everything else written as UTF-8. A byte sequence that is not valid UTF-8
// is written as U+FFFD (one per maximal invalid subpart) so that the output
// is always valid JSON.
//
// The writer never throws. Misuse (a value where a key belongs, unbalanced
// containers, nesting deeper than MAX_DEPTH) or running out of memory puts it
// into a failed state in which further calls do nothing; finish() reports it.

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessor {

enum class JsonLayout : std::uint8_t {
  // No white space at all. Integral doubles as std::to_chars gives them ("1").
  compact,
  // Two spaces per level, one member or element per line, ": " after a key,
  // "{}" / "[]" for empty containers, integral doubles with ".0" ("1.0").
  // Lines end with LF; no line feed after the last closing bracket.
  indented,
};

enum class JsonWriteError : std::uint8_t {
  out_of_memory,
  misplaced_key,    // a key outside an object, or two keys in a row
  misplaced_value,  // a value where an object expects a key, or a second top-level value
  unbalanced,       // a closing bracket that does not match, or finish() inside a container
  too_deep,         // more than MAX_DEPTH open containers
  empty,            // finish() before any value was written
};

std::string_view json_write_error_name(JsonWriteError error) noexcept;

// The finished document or the reason it could not be written.
class [[nodiscard]] JsonDocument {
 public:
  bool ok() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }
  // Only when ok().
  const std::string& text() const& noexcept { return text_; }
  std::string text() && noexcept { return static_cast<std::string&&>(text_); }
  // Only when !ok().
  JsonWriteError error() const noexcept { return *error_; }

 private:
  friend class JsonWriter;
  JsonDocument(std::string text) noexcept : text_(static_cast<std::string&&>(text)) {}
  JsonDocument(JsonWriteError error) noexcept : error_(error) {}
  std::string text_;
  std::optional<JsonWriteError> error_;
};

class JsonWriter {
 public:
  static constexpr std::size_t MAX_DEPTH = 64;
  static constexpr std::size_t DEFAULT_CAPACITY = 128;

  explicit JsonWriter(JsonLayout layout = JsonLayout::compact,
                      std::size_t initial_capacity = DEFAULT_CAPACITY) noexcept;

  JsonWriter& begin_object() noexcept { return open('{', Frame::object); }
  JsonWriter& end_object() noexcept { return close('}', Frame::object); }
  JsonWriter& begin_array() noexcept { return open('[', Frame::array); }
  JsonWriter& end_array() noexcept { return close(']', Frame::array); }

  // The next member's key; the member's value must follow.
  JsonWriter& key(std::string_view name) noexcept;

  JsonWriter& string(std::string_view text) noexcept;
  JsonWriter& boolean(bool flag) noexcept {
    if (begin_value() && reserve(5)) put(flag ? std::string_view("true") : std::string_view("false"));
    return *this;
  }
  JsonWriter& null() noexcept {
    if (begin_value() && reserve(4)) put(std::string_view("null"));
    return *this;
  }
  JsonWriter& number(double value) noexcept;

  // Any integer type but bool (write flags with boolean()).
  template <std::integral T>
    requires(!std::same_as<std::remove_cv_t<T>, bool>)
  JsonWriter& integer(T value) noexcept {
    if constexpr (std::is_signed_v<T>) {
      return signed_integer(static_cast<std::int64_t>(value));
    } else {
      return unsigned_integer(static_cast<std::uint64_t>(value));
    }
  }

  // Whole arrays from contiguous ranges (std::array, std::vector, std::span)
  // in one call: the same text as element by element, faster.
  template <std::ranges::contiguous_range R>
    requires std::integral<std::ranges::range_value_t<R>> &&
             (!std::same_as<std::ranges::range_value_t<R>, bool>)
  JsonWriter& integer_array(const R& values) noexcept {
    using T = std::ranges::range_value_t<R>;
    constexpr std::size_t MAX_CHARS = std::numeric_limits<T>::digits10 + 2;  // digits and sign
    const T* data = std::ranges::data(values);
    return element_array(std::ranges::size(values), MAX_CHARS, [data](char* out, std::size_t i) noexcept {
      return std::to_chars(out, out + MAX_CHARS, data[i]).ptr;
    });
  }
  template <std::ranges::contiguous_range R>
    requires std::same_as<std::ranges::range_value_t<R>, bool>
  JsonWriter& boolean_array(const R& flags) noexcept {
    const bool* data = std::ranges::data(flags);
    return element_array(std::ranges::size(flags), 5, [data](char* out, std::size_t i) noexcept {
      if (data[i]) {
        std::memcpy(out, "true", 4);
        return out + 4;
      }
      std::memcpy(out, "false", 5);
      return out + 5;
    });
  }

  // Absent values are written as null.
  JsonWriter& optional_number(std::optional<double> value) noexcept {
    return value ? number(*value) : null();
  }
  JsonWriter& optional_string(std::optional<std::string_view> text) noexcept {
    return text ? string(*text) : null();
  }

  bool failed() const noexcept { return error_.has_value(); }

  // Ends writing: the document when exactly one complete value was written.
  // The writer is left empty and may be reused.
  JsonDocument finish() noexcept;

 private:
  enum class Frame : std::uint8_t { object, array };
  struct Level {
    Frame frame;
    bool has_members;
    bool awaiting_value;  // objects only: a key was written, its value is due
  };

  JsonWriter& open(char bracket, Frame frame) noexcept;
  JsonWriter& close(char bracket, Frame frame) noexcept;
  // An array of `count` scalar elements, each written by `write(out, i)`
  // in at most `max_chars` bytes.
  template <class Write>
  JsonWriter& element_array(std::size_t count, std::size_t max_chars, Write write) noexcept {
    begin_array();
    if (error_) return *this;
    const bool indented = layout_ == JsonLayout::indented;
    const std::size_t spaces = indented ? 2 * depth_ : 0;
    const std::size_t per_element = max_chars + 2 + spaces;
    // Shallow indentation is copied as one fixed-size block (the slack keeps
    // the copy inside the reserved room); deeper indentation is filled.
    constexpr std::size_t SPACE_BLOCK = 16;
    static constexpr char SPACES[SPACE_BLOCK + 1] = "                ";
    constexpr std::size_t CHUNK = 512;
    for (std::size_t start = 0; start < count; start += CHUNK) {
      const std::size_t end = count - start < CHUNK ? count : start + CHUNK;
      if (!reserve((end - start) * per_element + SPACE_BLOCK)) return *this;
      char* const base = buffer_.data();
      char* out = base + size_;
      for (std::size_t i = start; i < end; ++i) {
        if (i != 0) *out++ = ',';
        if (indented) {
          *out++ = '\n';
          if (spaces <= SPACE_BLOCK) {
            std::memcpy(out, SPACES, SPACE_BLOCK);
          } else {
            std::memset(out, ' ', spaces);
          }
          out += spaces;
        }
        out = write(out, i);
      }
      size_ = static_cast<std::size_t>(out - base);
    }
    if (count != 0) levels_[depth_ - 1].has_members = true;
    return end_array();
  }

  template <class T>
  JsonWriter& decimal(T value) noexcept {
    constexpr std::size_t MAX_CHARS = 20;  // "-9223372036854775808", "18446744073709551615"
    if (!begin_value() || !reserve(MAX_CHARS)) return *this;
    char* first = buffer_.data() + size_;
    size_ += static_cast<std::size_t>(std::to_chars(first, first + MAX_CHARS, value).ptr - first);
    return *this;
  }
  JsonWriter& signed_integer(std::int64_t value) noexcept { return decimal(value); }
  JsonWriter& unsigned_integer(std::uint64_t value) noexcept { return decimal(value); }

  // Separator and indentation before a value; false when the value is misplaced.
  // The common case (an array element, or the value after a key) stays inline.
  bool begin_value() noexcept {
    if (depth_ != 0 && !error_) {
      Level& level = levels_[depth_ - 1];
      if (level.frame == Frame::object && level.awaiting_value) {
        level.awaiting_value = false;
        return true;
      }
      if (level.frame == Frame::array) {
        const bool indented = layout_ == JsonLayout::indented;
        const std::size_t spaces = indented ? 2 * depth_ : 0;
        if (!reserve(2 + spaces)) return false;
        if (level.has_members) put(',');
        level.has_members = true;
        if (indented) {
          put('\n');
          std::memset(buffer_.data() + size_, ' ', spaces);
          size_ += spaces;
        }
        return true;
      }
    }
    return begin_value_slow();
  }
  bool begin_value_slow() noexcept;
  void new_line(std::size_t depth) noexcept;
  void write_quoted(std::string_view text) noexcept;
  void write_escaped(std::string_view text) noexcept;
  // Makes room for `more` bytes at the end; false (and failed) when out of memory.
  bool reserve(std::size_t more) noexcept { return buffer_.size() - size_ >= more || grow(more); }
  bool grow(std::size_t more) noexcept;
  void put(char c) noexcept { buffer_[size_++] = c; }
  void put(std::string_view text) noexcept {
    std::memcpy(buffer_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void fail(JsonWriteError error) noexcept;

  JsonLayout layout_;
  std::string buffer_;  // bytes [0, size_) are written; the rest is spare room
  std::size_t size_ = 0;
  std::size_t depth_ = 0;
  bool root_written_ = false;
  std::optional<JsonWriteError> error_;
  std::array<Level, MAX_DEPTH> levels_{};
};

}  // namespace tessor
