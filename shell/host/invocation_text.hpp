#pragma once
// The text of one invocation as the page sends it: its first line is the
// JSON array [command name, invoke key], the rest (after one line feed) the
// argument object's JSON text, which may be empty. A JSON text written
// without white space holds no raw line feed, so the first one ends the head.
//
//   ["analyze_sources","<key>"]\n{"sourceA":"...","sourceB":"..."}

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The longest head that is read; a longer one is no invocation.
inline constexpr std::size_t MAX_INVOCATION_HEAD_BYTES = 4096;

std::string encode_invocation(std::string_view command, std::string_view invoke_key, std::string_view arguments_json);

struct InvocationHead {
  std::string command;
  std::string invoke_key;
  // Where the argument text starts; the text's size when there is none.
  std::size_t arguments_offset = 0;
};

// Nothing when the text has no head of two strings (ill-formed UTF-8 or an
// escaped lone surrogate in either makes it none). `text` may be only the
// start of a longer invocation.
std::optional<InvocationHead> read_invocation_head(std::string_view text);

}  // namespace shell
