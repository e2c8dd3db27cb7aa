/*
 * Parses an argument text with simdjson into a document owned by the Arguments object, then
 * answers each `get` by scanning the root object's members and converting the match. `read` takes
 * its document from a spare slot and the destructor puts one back, so successive reads on a thread
 * reuse the same buffers. Parser and slot are thread-local and need no lock. Each typed `get` goes
 * through decode, which turns a missing member or a failed conversion into an ArgumentError.
 */
#include "shell/host/argument_decoding.hpp"

#include <simdjson.h>

#include <optional>

#include "shell/host/shell_errors.hpp"

// With `padded` set, simdjson may read past the end of the text, so the padding callers promise
// must cover what the library needs.
static_assert(shell::ARGUMENT_TEXT_PADDING >= simdjson::SIMDJSON_PADDING);

namespace shell {

// `root` refers into `tape`, so the two live together and the next parse into `tape` invalidates
// `root`. Moving an Arguments moves only the pointer, which leaves this struct at its address and
// `root` valid.
struct Arguments::Document {
  simdjson::dom::document tape;
  simdjson::dom::object root;
};

namespace {

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// One parser per thread: its buffers grow to the largest text read on that
// thread and are reused.
simdjson::dom::parser& thread_parser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

// A document that served arguments read on this thread, kept for the next
// read: its buffers are sized for the text and allocating them anew costs
// more than reading. One per thread, and none above this capacity.
constexpr std::size_t MAX_SPARE_DOCUMENT_BYTES = 1 << 20;
thread_local std::unique_ptr<Arguments::Document> spare_document;

std::unique_ptr<Arguments::Document> take_document() {
  // The move leaves the slot null, so a second read made while the first Arguments still lives
  // allocates its own document.
  if (spare_document) return std::move(spare_document);
  return std::make_unique<Arguments::Document>();
}

// Type names as the refusal of a whole argument text gives them.
std::string_view type_name(const simdjson::dom::element& value) {
  switch (value.type()) {
    case simdjson::dom::element_type::ARRAY: return "array";
    case simdjson::dom::element_type::OBJECT: return "object";
    case simdjson::dom::element_type::STRING: return "string";
    case simdjson::dom::element_type::BOOL: return "boolean";
    case simdjson::dom::element_type::NULL_VALUE: return "null";
    // The numeric types share one name here, while found_name tells them apart.
    default: return "number";
  }
}

// What an argument was, as its error text gives it.
std::string_view found_name(const simdjson::dom::element& value) {
  switch (value.type()) {
    case simdjson::dom::element_type::NULL_VALUE: return "null";
    case simdjson::dom::element_type::OBJECT: return "an object";
    case simdjson::dom::element_type::ARRAY: return "an array";
    case simdjson::dom::element_type::STRING: return "a string";
    case simdjson::dom::element_type::BOOL: return "a boolean";
    // simdjson reports integers that fit the signed range as INT64, so the sign is looked at here
    // to explain why an unsigned argument was refused.
    case simdjson::dom::element_type::INT64: return value.get_int64().value_unsafe() < 0 ? "a negative integer" : "an integer";
    case simdjson::dom::element_type::UINT64: return "an integer out of range";  // above the signed range
    case simdjson::dom::element_type::DOUBLE: return "a number";
  }
  return "an unsupported value";
}

template <class T>
constexpr std::string_view expected_name() {
  // The last branch is double, the one type ArgumentType still admits.
  if constexpr (std::same_as<T, std::string>) return "a string";
  else if constexpr (std::same_as<T, bool>) return "a boolean";
  else if constexpr (std::same_as<T, std::int64_t>) return "an integer";
  else if constexpr (std::same_as<T, std::uint64_t>) return "an unsigned integer";
  else return "a number";
}

ArgumentError missing_argument(std::string_view command, std::string_view key) {
  return ArgumentError{invalid_argument_message(command, key, "missing required key")};
}

// An unsigned argument given as -3 reads "expected an unsigned integer, found a negative integer".
template <class T>
ArgumentError mistyped_argument(std::string_view command, std::string_view key, const simdjson::dom::element& found) {
  std::string reason = "expected ";
  reason += expected_name<T>();
  reason += ", found ";
  reason += found_name(found);
  return ArgumentError{invalid_argument_message(command, key, reason)};
}

// The last member named `key`.
std::optional<simdjson::dom::element> member(const Arguments::Document* document, std::string_view key) {
  std::optional<simdjson::dom::element> found;
  // No document means no arguments, as after an empty text: each key then counts as missing.
  if (document == nullptr) return found;
  for (const simdjson::dom::key_value_pair field : document->root) {
    // The scan does not stop at a match: in `{"a":1,"a":2}` the second value replaces the first
    // and 2 is returned.
    if (field.key == key) found = field.value;
  }
  return found;
}

// Checks the element's type before each value_unsafe, which does no checking itself, and gives
// nothing when the type does not fit.
template <class T>
std::optional<T> convert(const simdjson::dom::element& value) {
  using simdjson::dom::element_type;
  const element_type type = value.type();
  if constexpr (std::same_as<T, std::string>) {
    // Copied out of the document, so the result may outlive the Arguments.
    if (type == element_type::STRING) return std::string(value.get_string().value_unsafe());
  } else if constexpr (std::same_as<T, bool>) {
    if (type == element_type::BOOL) return value.get_bool().value_unsafe();
  } else if constexpr (std::same_as<T, std::int64_t>) {
    // 3.0 arrives as DOUBLE and 9223372036854775808 as UINT64, so neither passes as a signed
    // integer.
    if (type == element_type::INT64) return value.get_int64().value_unsafe();
  } else if constexpr (std::same_as<T, std::uint64_t>) {
    if (type == element_type::UINT64) return value.get_uint64().value_unsafe();
    // Integers up to 9223372036854775807 arrive as INT64 even when unsigned is wanted: 5 is taken
    // here, -5 is not.
    if (type == element_type::INT64 && value.get_int64().value_unsafe() >= 0) {
      return static_cast<std::uint64_t>(value.get_int64().value_unsafe());
    }
  } else {
    if (type == element_type::DOUBLE) return value.get_double().value_unsafe();
    // Above 2^53 a double cannot hold each integer: 9007199254740993 becomes 9007199254740992.
    if (type == element_type::INT64) return static_cast<double>(value.get_int64().value_unsafe());
    if (type == element_type::UINT64) return static_cast<double>(value.get_uint64().value_unsafe());
  }
  return std::nullopt;
}

template <class T>
Decoded<T> decode(const Arguments::Document* document, std::string_view command, std::string_view key) {
  const std::optional<simdjson::dom::element> value = member(document, key);
  if (!value) return missing_argument(command, key);
  std::optional<T> converted = convert<T>(*value);
  if (!converted) return mistyped_argument<T>(command, key, *value);
  return std::move(*converted);
}

}  // namespace

// These members are defined here because Document is incomplete in the header, and unique_ptr
// needs the full type to delete it.
Arguments::Arguments() = default;
Arguments::Arguments(std::unique_ptr<Document> document) noexcept : document_(std::move(document)) {}
Arguments::Arguments(Arguments&&) noexcept = default;
Arguments& Arguments::operator=(Arguments&&) noexcept = default;
Arguments::~Arguments() {
  // A moved-from object has no document to give. The slot is that of the destroying thread, which
  // need not be the one that read the text. If the slot is taken or the document too large, the
  // document is simply freed.
  if (document_ && !spare_document && document_->tape.capacity() <= MAX_SPARE_DOCUMENT_BYTES) {
    spare_document = std::move(document_);
  }
}

std::variant<Arguments, Arguments::Refusal> Arguments::read(std::string_view text, bool padded) {
  // Done before the test for empty, so a text of nothing but the mark is also the empty object.
  if (text.starts_with(UTF8_BYTE_ORDER_MARK)) text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
  // simdjson treats empty input as an error, so this case must not reach the parser.
  if (text.empty()) return Arguments();
  // Wrapped at once, so that a refused text's document is kept for the next.
  Arguments arguments(take_document());
  Document& document = *arguments.document_;
  simdjson::dom::element root;
  // `!padded` lets simdjson copy the text to a padded buffer. Skipping the mark leaves the end of
  // the text where it was, so the caller's padding still holds. The document keeps its own copy of
  // the strings, so `text` may go away after this call.
  if (thread_parser().parse_into_document(document.tape, text.data(), text.size(), !padded).get(root)) {
    return Refusal{"not valid JSON"};
  }
  // Also sets `root` for the lookups to come. The text `[1]` is refused with "expected an object,
  // found array".
  if (root.get_object().get(document.root)) {
    return Refusal{"expected an object, found " + std::string(type_name(root))};
  }
  // Moved into the variant, which leaves the local without a document, so its destructor does not
  // put the one in use into the slot.
  return arguments;
}

// `get` has no general body, just these specialisations, which keeps simdjson out of the header. A
// further type needs one here and its declaration, a place in ArgumentType, and branches in
// convert and expected_name.
template <>
Decoded<std::string> Arguments::get<std::string>(std::string_view command, std::string_view key) const {
  return decode<std::string>(document_.get(), command, key);
}
template <>
Decoded<bool> Arguments::get<bool>(std::string_view command, std::string_view key) const {
  return decode<bool>(document_.get(), command, key);
}
template <>
Decoded<std::int64_t> Arguments::get<std::int64_t>(std::string_view command, std::string_view key) const {
  return decode<std::int64_t>(document_.get(), command, key);
}
template <>
Decoded<std::uint64_t> Arguments::get<std::uint64_t>(std::string_view command, std::string_view key) const {
  return decode<std::uint64_t>(document_.get(), command, key);
}
template <>
Decoded<double> Arguments::get<double>(std::string_view command, std::string_view key) const {
  return decode<double>(document_.get(), command, key);
}

}  // namespace shell
