// The JSON writer behind every answer and the report file, driven by a small
// program: the first byte picks the layout and the first capacity, then each
// byte is one call (arguments follow it):
//
//   { } [ ]  open and close           n        null
//   k <len:1> <bytes>  a key          b <1>    boolean
//   s <len:2> <bytes>  a string       d <8>    double (any bits)
//   S <bytes to the end>  a string    i <8> / u <8>  signed / unsigned integer
//   I <count:2> <4 each>  int32 array U <count:2> <1 each>  uint8 array
//   B <count:2> <1 each>  bool array  o <1> <8>  optional double
//   (array counts are taken modulo 2,048)
//   O <1> <len:1> <bytes>  optional string
//
// A model of the writer's rules says whether the document must come out or
// fail, and with which error. A document that comes out must parse back
// (strict JSON) to exactly the values written, in order: strings as given,
// or with each ill-formed sequence replaced when they were not UTF-8;
// doubles to the same value, or null when not finite; integers exactly. Its
// white space must be the layout's and nothing else.

#include <bit>
#include <cmath>
#include <memory>
#include <span>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/json/json_writer.hpp"
#include "base/utf8.hpp"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

using tessor::JsonDocument;
using tessor::JsonLayout;
using tessor::JsonWriteError;
using tessor::JsonWriter;

// One value or bracket of the document, as written and as read back.
struct Event {
  enum Kind : std::uint8_t { begin_object, end_object, begin_array, end_array, key, string, null, boolean,
                             integer, unsigned_integer, real };
  Event(Kind k, std::string t = {}) : kind(k), text(std::move(t)) {}
  Kind kind;
  std::string text;  // key, string
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  bool flag = false;
};

// Collects what the JSON reader sees.
class Reader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<Event> events;
  bool null() override { return add({Event::null}); }
  bool boolean(bool value) override {
    Event e{Event::boolean};
    e.flag = value;
    return add(e);
  }
  bool number_integer(number_integer_t value) override {
    Event e{Event::integer};
    e.i = value;
    return add(e);
  }
  bool number_unsigned(number_unsigned_t value) override {
    Event e{Event::unsigned_integer};
    e.u = value;
    return add(e);
  }
  bool number_float(number_float_t value, const string_t&) override {
    Event e{Event::real};
    e.d = value;
    return add(e);
  }
  bool string(string_t& value) override { return add({Event::string, value}); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return add({Event::begin_object}); }
  bool key(string_t& value) override { return add({Event::key, value}); }
  bool end_object() override { return add({Event::end_object}); }
  bool start_array(std::size_t) override { return add({Event::begin_array}); }
  bool end_array() override { return add({Event::end_array}); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool add(Event e) {
    events.push_back(std::move(e));
    return true;
  }
};

std::string as_written(std::string_view text) {
  return tessor::is_valid_utf8(text) ? std::string(text) : tessor::replace_invalid_utf8(text);
}

bool same_number(const Event& expected, const Event& read, bool indented) {
  switch (expected.kind) {
    case Event::integer:
      if (read.kind == Event::integer) return read.i == expected.i;
      return read.kind == Event::unsigned_integer && expected.i >= 0 &&
             read.u == static_cast<std::uint64_t>(expected.i);
    case Event::unsigned_integer:
      if (read.kind == Event::unsigned_integer) return read.u == expected.u;
      return false;
    case Event::real: {
      // Indented documents keep integral doubles readable as doubles.
      if (indented && read.kind != Event::real) return false;
      const double value = read.kind == Event::real ? read.d
                           : read.kind == Event::integer ? static_cast<double>(read.i)
                                                         : static_cast<double>(read.u);
      return read.kind <= Event::real && read.kind >= Event::integer && value == expected.d;
    }
    default: return false;
  }
}

bool same_event(const Event& expected, const Event& read, bool indented) {
  if (expected.kind == Event::integer || expected.kind == Event::unsigned_integer || expected.kind == Event::real) {
    return same_number(expected, read, indented);
  }
  if (expected.kind != read.kind) return false;
  switch (expected.kind) {
    case Event::key:
    case Event::string: return expected.text == read.text;
    case Event::boolean: return expected.flag == read.flag;
    default: return true;
  }
}

// White space outside strings: none when compact; when indented, only line
// breaks followed by two spaces per open level, and one space after a colon.
void check_layout(std::string_view text, bool indented) {
  require(text.find('\r') == std::string_view::npos && text.find('\t') == std::string_view::npos);
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      require(c != '\n');
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"': in_string = true; break;
      case '{':
      case '[': ++depth; break;
      case '}':
      case ']': --depth; break;
      case ':':
        if (indented) {
          require(i + 1 < text.size() && text[i + 1] == ' ');
          ++i;
        }
        break;
      case '\n': {
        require(indented);
        std::size_t spaces = 0;
        while (i + 1 + spaces < text.size() && text[i + 1 + spaces] == ' ') ++spaces;
        require(i + 1 + spaces < text.size());
        const char next = text[i + 1 + spaces];
        require(spaces == 2 * ((next == '}' || next == ']') ? depth - 1 : depth));
        i += spaces;
        break;
      }
      case ' ': require(false); break;
      default: break;
    }
  }
  require(!in_string && depth == 0);
  require(text.empty() || text.back() != '\n');
}

// The writer's rules: where keys and values may go, how deep, when it ends.
class Model {
 public:
  std::vector<Event> events;
  std::optional<JsonWriteError> error;

  void open(bool object) {
    if (error) return;
    if (levels_.size() == JsonWriter::MAX_DEPTH) return fail(JsonWriteError::too_deep);
    if (!value_allowed()) return fail(JsonWriteError::misplaced_value);
    levels_.push_back({object, false});
    events.push_back({object ? Event::begin_object : Event::begin_array});
  }
  void close(bool object) {
    if (error) return;
    if (levels_.empty() || levels_.back().object != object || levels_.back().awaiting_value) {
      return fail(JsonWriteError::unbalanced);
    }
    levels_.pop_back();
    events.push_back({object ? Event::end_object : Event::end_array});
  }
  void key(std::string_view name) {
    if (error) return;
    if (levels_.empty() || !levels_.back().object || levels_.back().awaiting_value) {
      return fail(JsonWriteError::misplaced_key);
    }
    levels_.back().awaiting_value = true;
    events.push_back({Event::key, as_written(name)});
  }
  void value(Event e) {
    if (error) return;
    if (!value_allowed()) return fail(JsonWriteError::misplaced_value);
    events.push_back(std::move(e));
  }
  std::optional<JsonWriteError> finish_error() const {
    if (error) return error;
    if (!levels_.empty()) return JsonWriteError::unbalanced;
    if (!root_written_) return JsonWriteError::empty;
    return std::nullopt;
  }

 private:
  struct Level {
    bool object;
    bool awaiting_value;
  };
  bool value_allowed() {
    if (levels_.empty()) {
      if (root_written_) return false;
      root_written_ = true;
      return true;
    }
    if (!levels_.back().object) return true;
    if (!levels_.back().awaiting_value) return false;
    levels_.back().awaiting_value = false;
    return true;
  }
  void fail(JsonWriteError e) { error = e; }

  std::vector<Level> levels_;
  bool root_written_ = false;
};

class Program {
 public:
  explicit Program(std::string_view bytes) : bytes_(bytes) {}
  bool done() const { return at_ >= bytes_.size(); }
  std::uint8_t byte() { return done() ? 0 : static_cast<std::uint8_t>(bytes_[at_++]); }
  std::size_t length2() { return byte() | static_cast<std::size_t>(byte()) << 8; }
  // Arrays up to twice the report's 1,024 elements: random counts stay cheap.
  std::size_t count() { return length2() % 2048; }
  std::uint64_t word() {
    std::uint64_t value = 0;
    for (int k = 0; k < 8; ++k) value |= static_cast<std::uint64_t>(byte()) << (8 * k);
    return value;
  }
  std::string_view take(std::size_t count) {
    const std::size_t n = std::min(count, bytes_.size() - std::min(at_, bytes_.size()));
    const std::string_view part = bytes_.substr(std::min(at_, bytes_.size()), n);
    at_ += n;
    return part;
  }
  std::string_view rest() { return take(bytes_.size()); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

Event real_event(double value) {
  if (!std::isfinite(value)) return {Event::null};
  Event e{Event::real};
  e.d = value;
  return e;
}

void run(std::string_view input) {
  Program program(input);
  const std::uint8_t setup = program.byte();
  const bool indented = (setup & 1) != 0;
  constexpr std::size_t CAPACITIES[] = {JsonWriter::DEFAULT_CAPACITY, 0, 1, 7, 4096, 65536};
  JsonWriter writer(indented ? JsonLayout::indented : JsonLayout::compact, CAPACITIES[(setup >> 1) % 6]);
  Model model;

  auto string_value = [&](std::string_view text) {
    writer.string(text);
    model.value({Event::string, as_written(text)});
  };
  // Arrays come out as the same elements one by one.
  auto array_value = [&](auto values, auto element) {
    model.open(false);
    for (const auto& v : values) model.value(element(v));
    model.close(false);
  };

  while (!program.done()) {
    switch (program.byte()) {
      case '{': writer.begin_object(); model.open(true); break;
      case '}': writer.end_object(); model.close(true); break;
      case '[': writer.begin_array(); model.open(false); break;
      case ']': writer.end_array(); model.close(false); break;
      case 'k': {
        const std::string_view name = program.take(program.byte());
        writer.key(name);
        model.key(name);
        break;
      }
      case 's': string_value(program.take(program.length2())); break;
      case 'S': string_value(program.rest()); break;
      case 'n': writer.null(); model.value({Event::null}); break;
      case 'b': {
        const bool flag = (program.byte() & 1) != 0;
        writer.boolean(flag);
        Event e{Event::boolean};
        e.flag = flag;
        model.value(e);
        break;
      }
      case 'd': {
        const double value = std::bit_cast<double>(program.word());
        writer.number(value);
        model.value(real_event(value));
        break;
      }
      case 'i': {
        const auto value = static_cast<std::int64_t>(program.word());
        writer.integer(value);
        Event e{Event::integer};
        e.i = value;
        model.value(e);
        break;
      }
      case 'u': {
        const std::uint64_t value = program.word();
        writer.integer(value);
        Event e{Event::unsigned_integer};
        e.u = value;
        model.value(e);
        break;
      }
      case 'I': {
        std::vector<std::int32_t> values(program.count());
        for (std::int32_t& v : values) {
          v = static_cast<std::int32_t>(program.byte() | program.byte() << 8 | program.byte() << 16 |
                                        static_cast<std::uint32_t>(program.byte()) << 24);
        }
        writer.integer_array(values);
        array_value(values, [](std::int32_t v) {
          Event e{Event::integer};
          e.i = v;
          return e;
        });
        break;
      }
      case 'U': {
        std::vector<std::uint8_t> values(program.count());
        for (std::uint8_t& v : values) v = program.byte();
        writer.integer_array(values);
        array_value(values, [](std::uint8_t v) {
          Event e{Event::integer};
          e.i = v;
          return e;
        });
        break;
      }
      case 'B': {
        std::vector<std::uint8_t> bytes(program.count());
        for (std::uint8_t& v : bytes) v = program.byte();
        std::unique_ptr<bool[]> flags(new bool[bytes.size() + 1]);
        for (std::size_t k = 0; k < bytes.size(); ++k) flags[k] = (bytes[k] & 1) != 0;
        writer.boolean_array(std::span<const bool>(flags.get(), bytes.size()));
        array_value(bytes, [](std::uint8_t v) {
          Event e{Event::boolean};
          e.flag = (v & 1) != 0;
          return e;
        });
        break;
      }
      case 'o': {
        const bool present = (program.byte() & 1) != 0;
        const double value = std::bit_cast<double>(program.word());
        writer.optional_number(present ? std::optional<double>(value) : std::nullopt);
        model.value(present ? real_event(value) : Event{Event::null});
        break;
      }
      case 'O': {
        const bool present = (program.byte() & 1) != 0;
        const std::string_view text = program.take(program.byte());
        writer.optional_string(present ? std::optional<std::string_view>(text) : std::nullopt);
        model.value(present ? Event{Event::string, as_written(text)} : Event{Event::null});
        break;
      }
      default: break;
    }
    require(writer.failed() == model.error.has_value());
  }

  const JsonDocument document = writer.finish();
  const std::optional<JsonWriteError> expected_error = model.finish_error();
  require(document.ok() == !expected_error.has_value());
  if (expected_error) {
    require(document.error() == *expected_error);
  } else {
    const std::string& text = document.text();
    check_layout(text, indented);
    Reader reader;
    require(nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true));
    require(reader.events.size() == model.events.size());
    for (std::size_t k = 0; k < reader.events.size(); ++k) {
      require(same_event(model.events[k], reader.events[k], indented));
    }
  }

  // Finishing leaves the writer empty and ready for the next document.
  writer.boolean(true);
  const JsonDocument again = writer.finish();
  require(again.ok() && again.text() == "true");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
