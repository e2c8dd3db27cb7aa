#pragma once
// The icons compiled into the program (app/config/icons), as an asset table.

#include <string_view>

#include "app/config/asset_table.hpp"

namespace tessor::config {

// Generated from app/config/icons at build time.
const AssetTable& window_icon_table();

// The window's icon: the largest of the bundle's images.
inline constexpr std::string_view WINDOW_ICON_PATH = "/128x128@2x.png";

}  // namespace tessor::config
