#pragma once
// The shell's configuration for this application: identity, the main window,
// the two content-security policies, the app origin, the page's access grant,
// the bundle icons and the window icon, around the embedded page assets.

#include <optional>
#include <string_view>

#include "app/config/embedded_asset_set.hpp"
#include "shell/web/shell_context.hpp"

namespace tessor::config {

inline constexpr std::string_view PRODUCT_NAME = "Tessor Cabrel";
inline constexpr std::string_view PACKAGE_NAME = "tessor-cabrel";
inline constexpr std::string_view APPLICATION_ID = "org.tessor.Cabrel";
inline constexpr std::string_view WINDOW_TITLE = "Tessor Cabrel / Vantrel Engine";
inline constexpr std::string_view DEVELOPMENT_SERVER = "http://127.0.0.1:1420/";

// The window icon, decoded from the executable's own data; nothing when it
// cannot be read (the window then has no icon of its own).
std::optional<shell::WindowIcon> read_window_icon();

// Built once, on the context thread; takes the asset set into the context.
shell::ShellContext build_shell_context(EmbeddedAssetSet assets,
                                        shell::BuildKind kind = shell::BuildKind::release);

}  // namespace tessor::config
