/*
 * Reads a DialogChoice by variant index, 1 for a path and 2 for a location; any other state gives
 * an empty result.
 */
#include "shell/host/dialog_service.hpp"

namespace shell {

std::optional<std::filesystem::path> DialogChoice::to_local_path() const {
  const auto* path = std::get_if<1>(&state_);
  if (path == nullptr || !path->is_absolute()) return std::nullopt;
  return *path;
}

std::string DialogChoice::location() const {
  const auto* location = std::get_if<2>(&state_);
  return location ? *location : std::string();
}

}  // namespace shell
