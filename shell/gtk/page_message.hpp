#pragma once
// The invocation text of a page's call, read from the script message. The
// message is looked at in its own JavaScript context before anything is
// copied, so a text too long for the host costs no copy of it.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <optional>
#include <string>

namespace shell::gtk {

struct PageMessage {
  // The whole text in UTF-8 when it is at most `max_bytes` UTF-16 units
  // long, with room for the argument reader's padding; else only its start,
  // where the head is.
  std::string text;
  // The whole text's size in bytes, or, when only its start was copied, a
  // size above `max_bytes`.
  std::size_t full_size = 0;
};

// Nothing when the message is no string, or not well-formed (a lone
// surrogate, which no conversion to UTF-8 keeps; the page's JSON text
// escapes them).
std::optional<PageMessage> read_page_message(JSCValue* message, std::size_t max_bytes);

}  // namespace shell::gtk
