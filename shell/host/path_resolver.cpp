/*
 * Builds a list of absolute candidate folders and resolves relative paths against it. The
 * factories collect the folders and pass them through the constructor, which normalises them and
 * drops unusable ones; resolving then checks the path first and looks at the file system
 * afterwards, on each call anew.
 */
#include "shell/host/path_resolver.hpp"

#include <system_error>
#include <utility>

#ifndef SHELL_INSTALL_DATADIR
// Used when the build does not define its own data directory.
#define SHELL_INSTALL_DATADIR "/usr/local/share"
#endif

namespace shell {
namespace fs = std::filesystem;

PathResolver::PathResolver(std::vector<fs::path> resource_candidates) {
  for (fs::path& candidate : resource_candidates) {
    if (candidate.empty()) continue;
    std::error_code ec;
    fs::path absolute = fs::absolute(candidate, ec);
    if (ec) continue;
    candidates_.push_back(absolute.lexically_normal());
  }
}

std::optional<fs::path> PathResolver::executable_directory() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !executable.is_absolute()) return std::nullopt;
  return executable.parent_path();
}

fs::path PathResolver::installed_data_directory(std::string_view package_name) {
  return fs::path(SHELL_INSTALL_DATADIR) / fs::path(package_name);
}

PathResolver PathResolver::beside_executable() {
  std::vector<fs::path> candidates;
  if (std::optional<fs::path> beside = executable_directory()) candidates.push_back(std::move(*beside));
  return PathResolver(std::move(candidates));
}

PathResolver PathResolver::for_application(std::string_view package_name) {
  std::vector<fs::path> candidates;
  if (std::optional<fs::path> beside = executable_directory()) candidates.push_back(std::move(*beside));
  // A package name that is not one plain folder name is not looked for.
  const fs::path name(package_name);
  // The name must equal its own last component: "a/b" has the last component "b" and fails, and
  // "a/" has none. Otherwise the joined path could lie outside the data directory.
  if (!package_name.empty() && name.has_filename() && name == name.filename() && name != "." &&
      name != "..") {
    candidates.push_back(installed_data_directory(package_name));
  }
  return PathResolver(std::move(candidates));
}

ResolvedPath PathResolver::resolve(BaseDirectory base, const fs::path& relative) const {
  (void)base;  // the resource directory is the only base so far
  // Joining an absolute path with "/" would replace the candidate folder altogether, so such paths
  // are refused before any join.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
    return PathError{PathError::Reason::invalid_relative_path};
  }
  // Each ".." is refused, even in "a/../b", which would stay inside the folder.
  for (const fs::path& part : relative) {
    if (part == "..") return PathError{PathError::Reason::invalid_relative_path};
  }
  if (candidates_.empty()) return PathError{PathError::Reason::no_base_directory};
  for (const fs::path& candidate : candidates_) {
    fs::path joined = (candidate / relative).lexically_normal();
    std::error_code ec;
    // With an error code, a folder that cannot be examined counts as not holding the path, and the
    // next candidate is tried instead of throwing.
    if (fs::exists(joined, ec)) return joined;
  }
  return (candidates_.front() / relative).lexically_normal();
}

}  // namespace shell
