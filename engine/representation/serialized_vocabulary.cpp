#include "representation/serialized_vocabulary.hpp"

#include "representation/vocabulary_table.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace tessor {
namespace {

using Json = nlohmann::json;

// Declared orders: the array forms list the values in these orders.
enum class DocumentField : std::uint8_t {
  schema_version, lexical_spec, vocabulary_size, pad_id, unk_id, entries, sha256 };
enum class EntryField : std::uint8_t { id, token_hex, frequency };
constexpr std::size_t DOCUMENT_FIELDS = 7;
constexpr std::size_t ENTRY_FIELDS = 3;

constexpr std::array<std::string_view, DOCUMENT_FIELDS> DOCUMENT_KEYS = {
    "schema_version", "lexical_spec", "vocabulary_size", "pad_id", "unk_id", "entries", "sha256"};
constexpr std::array<std::string_view, ENTRY_FIELDS> ENTRY_KEYS = {"id", "token_hex", "frequency"};

template <std::size_t N>
std::optional<std::size_t> key_position(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (keys[i] == key) return i;
  }
  return std::nullopt;
}

// The shapes a reading can be inside; the document is at most three deep.
enum class Frame : std::uint8_t { document_object, document_array, entries, entry_object, entry_array };

// Every callback answers false on the first value out of place, which stops
// the parser at once; nothing is ever thrown from here except bad_alloc.
class VocabularySax {
 public:
  VocabularySax(SerializedVocabularyLimits limits, SerializedVocabulary& out) : limits_(limits), out_(out) {}

  bool null() { return false; }
  bool boolean(bool) { return false; }
  bool number_integer(Json::number_integer_t) { return false; }  // only signed texts land here
  bool number_float(Json::number_float_t, const Json::string_t&) { return false; }
  bool binary(Json::binary_t&) { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool number_unsigned(Json::number_unsigned_t value) {
    const std::optional<std::size_t> field = next_field();
    if (!field) return false;
    if (in_entry()) {
      switch (static_cast<EntryField>(*field)) {
        case EntryField::id:
          if (value > std::numeric_limits<std::uint8_t>::max()) return false;
          entry_.id = static_cast<std::uint8_t>(value);
          return true;
        case EntryField::frequency:
          entry_.frequency = value;
          return true;
        case EntryField::token_hex:
          return false;
      }
      return false;
    }
    switch (static_cast<DocumentField>(*field)) {
      case DocumentField::schema_version:
        if (value > std::numeric_limits<std::uint32_t>::max()) return false;
        out_.schema_version = static_cast<std::uint32_t>(value);
        return true;
      case DocumentField::vocabulary_size:
        out_.vocabulary_size = value;
        return true;
      case DocumentField::pad_id:
      case DocumentField::unk_id:
        if (value > std::numeric_limits<std::uint8_t>::max()) return false;
        (static_cast<DocumentField>(*field) == DocumentField::pad_id ? out_.pad_id : out_.unk_id) =
            static_cast<std::uint8_t>(value);
        return true;
      default:
        return false;
    }
  }

  bool string(Json::string_t& value) {
    const std::optional<std::size_t> field = next_field();
    if (!field) return false;
    if (in_entry()) {
      if (static_cast<EntryField>(*field) != EntryField::token_hex) return false;
      entry_.token_hex_bytes = value.size();
      if (value.size() <= limits_.kept_token_hex_bytes) entry_.token_hex = std::move(value);
      return true;
    }
    switch (static_cast<DocumentField>(*field)) {
      case DocumentField::lexical_spec:
        out_.lexical_spec_matches = value == LEXICAL_SPEC_ID;
        return true;
      case DocumentField::sha256:
        out_.sha256_bytes = value.size();
        if (value.size() == 64) out_.sha256 = std::move(value);
        return true;
      default:
        return false;
    }
  }

  bool start_object(std::size_t) {
    if (depth_ == 0) return push(Frame::document_object);
    if (top() == Frame::entries) return start_entry(Frame::entry_object);
    return false;
  }

  bool start_array(std::size_t) {
    if (depth_ == 0) return push(Frame::document_array);
    if (top() == Frame::entries) return start_entry(Frame::entry_array);
    const std::optional<std::size_t> field = next_field();
    if (!field || in_entry() || static_cast<DocumentField>(*field) != DocumentField::entries) return false;
    return push(Frame::entries);
  }

  bool key(Json::string_t& name) {
    if (depth_ == 0) return false;
    Level& level = levels_[depth_ - 1];
    std::optional<std::size_t> field;
    if (level.frame == Frame::document_object) {
      field = key_position(DOCUMENT_KEYS, name);
    } else if (level.frame == Frame::entry_object) {
      field = key_position(ENTRY_KEYS, name);
    }
    if (!field || (level.seen & (1U << *field)) != 0) return false;
    level.seen |= 1U << *field;
    level.pending = *field;
    return true;
  }

  bool end_object() { return pop(); }
  bool end_array() { return pop(); }

 private:
  struct Level {
    Frame frame;
    unsigned seen = 0;        // bit per field already given
    std::size_t pending = 0;  // objects: the field of the key just read; arrays: values so far
  };

  Frame top() const { return levels_[depth_ - 1].frame; }
  bool in_entry() const { return depth_ != 0 && (top() == Frame::entry_object || top() == Frame::entry_array); }

  bool push(Frame frame) {
    if (depth_ == levels_.size()) return false;
    levels_[depth_++] = Level{frame};
    return true;
  }

  // The field that the value now arriving fills, or nothing when no value
  // belongs here (an array already full, an entries list holding a scalar).
  std::optional<std::size_t> next_field() {
    if (depth_ == 0) return std::nullopt;
    Level& level = levels_[depth_ - 1];
    switch (level.frame) {
      case Frame::document_object:
      case Frame::entry_object:
        return level.pending;
      case Frame::document_array:
      case Frame::entry_array: {
        const std::size_t limit = level.frame == Frame::document_array ? DOCUMENT_FIELDS : ENTRY_FIELDS;
        if (level.pending == limit) return std::nullopt;
        level.seen |= 1U << level.pending;
        return level.pending++;
      }
      case Frame::entries:
        return std::nullopt;
    }
    return std::nullopt;
  }

  bool start_entry(Frame frame) {
    entry_ = SerializedEntry{};
    return push(frame);
  }

  bool pop() {
    if (depth_ == 0) return false;
    const Level level = levels_[--depth_];
    const std::size_t fields =
        (level.frame == Frame::document_object || level.frame == Frame::document_array) ? DOCUMENT_FIELDS
                                                                                        : ENTRY_FIELDS;
    if (level.frame != Frame::entries && level.seen != (1U << fields) - 1) return false;
    if (level.frame == Frame::entry_object || level.frame == Frame::entry_array) {
      if (out_.entry_count < limits_.kept_entries) out_.entries.push_back(std::move(entry_));
      ++out_.entry_count;
    }
    return true;
  }

  SerializedVocabularyLimits limits_;
  SerializedVocabulary& out_;
  std::array<Level, 3> levels_{};
  std::size_t depth_ = 0;
  SerializedEntry entry_;
};

}  // namespace

Result<SerializedVocabulary, SerializedVocabularyFault> read_serialized_vocabulary(
    std::string_view document, SerializedVocabularyLimits limits) noexcept {
  // The JSON reader would skip a byte-order mark; the format does not allow one.
  if (document.starts_with("\xEF\xBB\xBF")) return fail(SerializedVocabularyFault::malformed);
  // The JSON reader also takes a NUL byte for the end of the input and would
  // ignore whatever follows it. No JSON text holds a raw NUL anywhere.
  if (document.find('\0') != std::string_view::npos) return fail(SerializedVocabularyFault::malformed);
  try {
    SerializedVocabulary out;
    VocabularySax sax(limits, out);
    const bool accepted = Json::sax_parse(document.data(), document.data() + document.size(), &sax,
                                          nlohmann::json::input_format_t::json, /*strict=*/true,
                                          /*ignore_comments=*/false);
    if (!accepted) return fail(SerializedVocabularyFault::malformed);
    return out;
  } catch (const std::bad_alloc&) {
    return fail(SerializedVocabularyFault::out_of_memory);
  } catch (...) {
    // The reader has no other way to give up on text; keep it a refusal, never a crash.
    return fail(SerializedVocabularyFault::malformed);
  }
}

}  // namespace tessor
