#pragma once
// The argument object of one invocation, read from its JSON text, and the
// decoding of one argument by its exact key as one JSON type. A missing key,
// or a value of another type (null included), gives the shell's own argument
// error, whose text names the key and the command:
//
//   invalid args `path` for command `open_document`: missing required key
//   invalid args `path` for command `open_document`: expected a string, found a number
//
// Supported types: std::string, bool, std::int64_t, std::uint64_t (integers
// only, in range) and double (any number). When a key appears more than once
// the last occurrence counts.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace shell {

struct ArgumentError {
  std::string message;
  friend bool operator==(const ArgumentError&, const ArgumentError&) = default;
};

template <class T>
class [[nodiscard]] Decoded {
 public:
  Decoded(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Decoded(ArgumentError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::move(std::get<0>(state_)); }
  const ArgumentError& error() const& { return std::get<1>(state_); }

 private:
  std::variant<T, ArgumentError> state_;
};

template <class T>
concept ArgumentType = std::same_as<T, std::string> || std::same_as<T, bool> ||
                       std::same_as<T, std::int64_t> || std::same_as<T, std::uint64_t> ||
                       std::same_as<T, double>;

// Bytes that must be readable past the end of a text handed to
// Arguments::read without a copy (see there).
inline constexpr std::size_t ARGUMENT_TEXT_PADDING = 64;

// A JSON object of arguments, owned; movable, not copyable. Reading it takes
// one pass over the text; decoding an argument afterwards only looks it up.
class Arguments {
 public:
  // The reason a text is no argument object: "not valid JSON" (syntax,
  // ill-formed UTF-8, an escaped lone surrogate, a number out of range,
  // nesting deeper than 1024) or "expected an object, found <type>".
  struct Refusal {
    std::string reason;
  };

  // No arguments at all: the empty object.
  Arguments();
  Arguments(Arguments&&) noexcept;
  Arguments& operator=(Arguments&&) noexcept;
  ~Arguments();

  // Reads `text` (a leading UTF-8 byte-order mark is skipped; an empty text
  // is the empty object). When `padded` is true the caller guarantees
  // ARGUMENT_TEXT_PADDING readable bytes after the text, which saves a copy.
  static std::variant<Arguments, Refusal> read(std::string_view text, bool padded = false);

  // The last member named `key`, decoded as T.
  template <ArgumentType T>
  Decoded<T> get(std::string_view command, std::string_view key) const;

  struct Document;

 private:
  explicit Arguments(std::unique_ptr<Document> document) noexcept;
  std::unique_ptr<Document> document_;
};

template <>
Decoded<std::string> Arguments::get<std::string>(std::string_view command, std::string_view key) const;
template <>
Decoded<bool> Arguments::get<bool>(std::string_view command, std::string_view key) const;
template <>
Decoded<std::int64_t> Arguments::get<std::int64_t>(std::string_view command, std::string_view key) const;
template <>
Decoded<std::uint64_t> Arguments::get<std::uint64_t>(std::string_view command, std::string_view key) const;
template <>
Decoded<double> Arguments::get<double>(std::string_view command, std::string_view key) const;

// `arguments` is the invocation's argument object.
template <ArgumentType T>
Decoded<T> decode_argument(const Arguments& arguments, std::string_view command, std::string_view key) {
  return arguments.template get<T>(command, key);
}

}  // namespace shell
