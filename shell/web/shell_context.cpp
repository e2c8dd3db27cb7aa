/*
 * Joins a version into text: 1.2.3 with `rc.1` and `7` gives `1.2.3-rc.1+7`, and empty parts add
 * no separator.
 */
#include "shell/web/shell_context.hpp"

namespace shell {

std::string SemanticVersion::text() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

}  // namespace shell
