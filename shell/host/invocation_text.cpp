/*
 * Writes and reads the two-part text of one invocation. The encoder puts a compact JSON array of
 * name and key before one line feed and appends the argument text as given; the reader parses just
 * the part before that line feed and reports where the rest starts, leaving the arguments
 * unparsed.
 */
#include "shell/host/invocation_text.hpp"

#include <simdjson.h>

#include <cstring>
#include <nlohmann/json.hpp>

namespace shell {

std::string encode_invocation(std::string_view command, std::string_view invoke_key, std::string_view arguments_json) {
  std::string text =
      nlohmann::json::array({std::string(command), std::string(invoke_key)})
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text.reserve(text.size() + 1 + arguments_json.size() + simdjson::SIMDJSON_PADDING);
  text += '\n';
  text += arguments_json;
  return text;
}

std::optional<InvocationHead> read_invocation_head(std::string_view text) {
  // One byte past the limit is searched, so the line feed after a head of exactly 4096 bytes is
  // still found.
  const std::size_t searched = std::min(text.size(), MAX_INVOCATION_HEAD_BYTES + 1);
  const void* end = std::memchr(text.data(), '\n', searched);
  const std::size_t head_size =
      end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) : text.size();
  if (head_size > MAX_INVOCATION_HEAD_BYTES) return std::nullopt;

  thread_local simdjson::dom::parser parser;
  simdjson::dom::array head;
  if (parser.parse(text.data(), head_size).get_array().get(head)) return std::nullopt;
  if (head.size() != 2) return std::nullopt;
  std::string_view command;
  std::string_view key;
  if (head.at(0).get_string().get(command) || head.at(1).get_string().get(key)) return std::nullopt;
  // The two views point into the parser's buffer, which the next parse on this thread overwrites,
  // so the result takes copies.
  return InvocationHead{std::string(command), std::string(key), end != nullptr ? head_size + 1 : text.size()};
}

}  // namespace shell
