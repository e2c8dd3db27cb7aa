#pragma once
// The self-check: with TESSOR_CABREL_SELF_CHECK=1 in the environment the
// program loads its page as usual, then prints one JSON line and quits. The
// line tells whether the page rendered, what its title is, whether the
// page's policy blocked an inline script, whether a new window and a
// navigation away from the app origin were refused (a page that navigated
// away would never answer), what the page's own invoke function got
// back for engine_info, and how it refused two names that differ from a
// command's by a lone surrogate. Used by the desktop smoke test.

#include <string_view>

namespace tessor::startup {

inline constexpr std::string_view SELF_CHECK_VARIABLE = "TESSOR_CABREL_SELF_CHECK";

// An async function body for the web view.
std::string_view self_check_script() noexcept;

}  // namespace tessor::startup
