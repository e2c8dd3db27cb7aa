#pragma once
// Whether a URI belongs to the app origin: same scheme and host, and nothing
// (user info, port, another host with the same prefix) in between.

#include <string_view>

#include "shell/web/shell_context.hpp"

namespace shell {

bool is_app_origin_uri(std::string_view uri, const AppOrigin& origin) noexcept;

// The path part of an app-origin URI, without query or fragment; "/" when
// the URI names only the origin.
std::string_view app_origin_path(std::string_view uri, const AppOrigin& origin) noexcept;

}  // namespace shell
