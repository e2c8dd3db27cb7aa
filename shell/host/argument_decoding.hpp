#pragma once
// Decoding one command argument by its exact key as one JSON type. A missing
// key, or a value of another type (null included), gives the shell's own
// argument error, whose text names the key and the command:
//
//   invalid args `path` for command `open_document`: missing required key
//   invalid args `path` for command `open_document`: expected a string, found a number
//
// Supported types: std::string, bool, std::int64_t, std::uint64_t (integers
// only, in range), double (any number) and nlohmann::json (any value).

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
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
                       std::same_as<T, double> || std::same_as<T, nlohmann::json>;

namespace detail {

// Expected-type names as they appear in the error text.
template <class T>
constexpr std::string_view expected_name() {
  if constexpr (std::same_as<T, std::string>) return "a string";
  else if constexpr (std::same_as<T, bool>) return "a boolean";
  else if constexpr (std::same_as<T, std::int64_t>) return "an integer";
  else if constexpr (std::same_as<T, std::uint64_t>) return "an unsigned integer";
  else if constexpr (std::same_as<T, double>) return "a number";
  else return "a value";
}

ArgumentError missing_argument(std::string_view command, std::string_view key);
ArgumentError mistyped_argument(std::string_view command, std::string_view key,
                                std::string_view expected, const nlohmann::json& found);

}  // namespace detail

// `arguments` is the invocation's argument object.
template <ArgumentType T>
Decoded<T> decode_argument(const nlohmann::json& arguments, std::string_view command,
                           std::string_view key) {
  const auto found = arguments.is_object() ? arguments.find(key) : arguments.end();
  if (!arguments.is_object() || found == arguments.end()) return detail::missing_argument(command, key);
  const nlohmann::json& value = *found;
  if constexpr (std::same_as<T, nlohmann::json>) {
    return value;
  } else if constexpr (std::same_as<T, std::string>) {
    if (value.is_string()) return value.template get<std::string>();
  } else if constexpr (std::same_as<T, bool>) {
    if (value.is_boolean()) return value.template get<bool>();
  } else if constexpr (std::same_as<T, std::int64_t>) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.template get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.template get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
      return static_cast<std::int64_t>(value.template get<std::uint64_t>());
    }
  } else if constexpr (std::same_as<T, std::uint64_t>) {
    if (value.is_number_unsigned()) return value.template get<std::uint64_t>();
  } else if constexpr (std::same_as<T, double>) {
    if (value.is_number()) return value.template get<double>();
  }
  return detail::mistyped_argument(command, key, detail::expected_name<T>(), value);
}

}  // namespace shell
