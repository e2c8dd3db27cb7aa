#include "shell/host/argument_decoding.hpp"

#include "shell/host/shell_errors.hpp"

namespace shell::detail {
namespace {

std::string_view found_name(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
      return value.get<std::int64_t>() < 0 ? "a negative integer" : "an integer";
    case nlohmann::json::value_t::number_unsigned:
      return value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX) ? "an integer out of range"
                                                                                 : "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

}  // namespace

ArgumentError missing_argument(std::string_view command, std::string_view key) {
  return ArgumentError{invalid_argument_message(command, key, "missing required key")};
}

ArgumentError mistyped_argument(std::string_view command, std::string_view key,
                                std::string_view expected, const nlohmann::json& found) {
  std::string reason = "expected ";
  reason += expected;
  reason += ", found ";
  reason += found_name(found);
  return ArgumentError{invalid_argument_message(command, key, reason)};
}

}  // namespace shell::detail
