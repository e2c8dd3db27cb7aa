#pragma once
// The texts of the shell's own errors. The page receives them as plain JSON
// strings, never as an application error record.
//
//   unknown command `<command>`
//   invalid invoke key for command `<command>`
//   invalid args for command `<command>`: <reason>
//   invalid args `<key>` for command `<command>`: <reason>
//   command `<command>` failed
//   command `<command>` ended without an answer
//   malformed invocation
// and the argument reason "larger than <n> bytes".

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

std::string unknown_command_message(std::string_view command);
std::string invalid_invoke_key_message(std::string_view command);
std::string invalid_arguments_message(std::string_view command, std::string_view reason);
std::string invalid_argument_message(std::string_view command, std::string_view key,
                                     std::string_view reason);
std::string command_failed_message(std::string_view command);
std::string no_answer_message(std::string_view command);
std::string malformed_invocation_message();
std::string oversized_arguments_reason(std::size_t max_bytes);

}  // namespace shell
