#pragma once
// The page build compiled into the program.

#include "app/config/asset_table.hpp"

namespace tessor::config {

// Generated from the page build (npm run build in ui/) at build time.
const AssetTable& page_asset_table();

}  // namespace tessor::config
