#pragma once
// The page-bootstrap script and the wire form of the page's calls.
//
// The script runs at document start in the top frame of the app origin,
// before any page script. It defines one read-only global function,
// `invoke(command, args)`, which posts the invocation text
// (shell/host/invocation_text.hpp) to the script-message channel and
// returns a promise. Lone surrogates in the name become U+FFFD; in the
// arguments JSON escapes them, so the text is always well-formed. An argument text longer
// than the host reads is refused without posting. The shell replies with
// one text: "s" or "e" followed by the JSON of the value; the promise
// resolves with the decoded value after "s" and rejects with it after "e".
// The key stays inside the script's closure; the page never sees it.

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/host/answer.hpp"
#include "shell/web/shell_context.hpp"

namespace shell {

std::string page_bootstrap_script(const PageBridge& bridge, std::string_view invoke_key,
                                  std::size_t max_argument_bytes);

// The reply text for one answer.
std::string encode_page_reply(const Answer& answer);

}  // namespace shell
