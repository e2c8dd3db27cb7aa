#pragma once
// PathResolver: resolves a relative path against a base directory of the
// application. The resource directory is a list of candidate folders tried in
// order; the first one that holds the relative path wins, and when none holds
// it the first candidate is used (so that the caller reports a missing file
// rather than a missing directory). Candidates of the installed application:
// the folder of the running executable, then <datadir>/<package name>.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace shell {

enum class BaseDirectory : std::uint8_t { resource };

struct PathError {
  enum class Reason : std::uint8_t {
    no_base_directory,      // the base directory has no candidate at all
    invalid_relative_path,  // empty, absolute, or climbing out with ".."
  };
  Reason reason;
  friend bool operator==(const PathError&, const PathError&) = default;
};

class [[nodiscard]] ResolvedPath {
 public:
  ResolvedPath(std::filesystem::path path) : state_(std::move(path)) {}
  ResolvedPath(PathError error) : state_(error) {}
  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }
  // Absolute and lexically normal; only when ok().
  const std::filesystem::path& path() const { return std::get<0>(state_); }
  PathError error() const { return std::get<1>(state_); }

 private:
  std::variant<std::filesystem::path, PathError> state_;
};

class PathResolver {
 public:
  // No candidates: every resolution fails with no_base_directory.
  PathResolver() = default;
  // Relative candidates are taken against the current directory; empty ones
  // and ones that cannot be made absolute are left out.
  explicit PathResolver(std::vector<std::filesystem::path> resource_candidates);

  // The executable's folder, then the installed data folder of the package.
  static PathResolver for_application(std::string_view package_name);
  // The executable's folder alone.
  static PathResolver beside_executable();
  // One fixed resource directory (tests, development overrides).
  static PathResolver at(std::filesystem::path resource_dir) {
    return PathResolver(std::vector<std::filesystem::path>{std::move(resource_dir)});
  }

  ResolvedPath resolve(BaseDirectory base, const std::filesystem::path& relative) const;

  const std::vector<std::filesystem::path>& resource_candidates() const noexcept { return candidates_; }

  // The folder of the running executable (from /proc/self/exe).
  static std::optional<std::filesystem::path> executable_directory();
  // Where an installed package keeps its data: <datadir>/<package name>.
  static std::filesystem::path installed_data_directory(std::string_view package_name);

 private:
  std::vector<std::filesystem::path> candidates_;
};

}  // namespace shell
