/*
 * Builds the shell's error texts by plain concatenation. Command names and argument keys pass
 * through one quoting helper, while a reason is appended as given, so the byte-limit text can
 * serve as the reason of either argument message.
 */
#include "shell/host/shell_errors.hpp"

namespace shell {
namespace {

std::string quoted(std::string_view name) {
  std::string text;
  // The two extra bytes are the backticks: a 4-character name reserves 6.
  text.reserve(name.size() + 2);
  text += '`';
  text += name;
  text += '`';
  return text;
}

}  // namespace

std::string unknown_command_message(std::string_view command) {
  return "unknown command " + quoted(command);
}

std::string invalid_invoke_key_message(std::string_view command) {
  return "invalid invoke key for command " + quoted(command);
}

std::string invalid_arguments_message(std::string_view command, std::string_view reason) {
  // The reason becomes a std::string first because, before C++26, operator+ does not join a string
  // and a string_view.
  return "invalid args for command " + quoted(command) + ": " + std::string(reason);
}

std::string invalid_argument_message(std::string_view command, std::string_view key,
                                     std::string_view reason) {
  return "invalid args " + quoted(key) + " for command " + quoted(command) + ": " + std::string(reason);
}

std::string command_failed_message(std::string_view command) {
  return "command " + quoted(command) + " failed";
}

std::string no_answer_message(std::string_view command) {
  return "command " + quoted(command) + " ended without an answer";
}

std::string malformed_invocation_message() { return "malformed invocation"; }

std::string oversized_arguments_reason(std::size_t max_bytes) {
  return "larger than " + std::to_string(max_bytes) + " bytes";
}

}  // namespace shell
