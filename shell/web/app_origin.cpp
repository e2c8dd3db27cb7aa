/*
 * Matches a URI against the origin by length and position, without a general URI parser, and cuts
 * the path out of what remains. Both public functions rest on the same split, so they agree on
 * what belongs.
 */
#include "shell/web/app_origin.hpp"

#include <cctype>

namespace shell {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The rest of `uri` after "<scheme>://<host>", or npos-like failure as false.
bool split_after_origin(std::string_view uri, const AppOrigin& origin, std::string_view& rest) noexcept {
  // Without this, an empty origin would match "://".
  if (origin.scheme.empty() || origin.host.empty()) return false;
  const std::size_t prefix = origin.scheme.size() + 3 + origin.host.size();
  if (uri.size() < prefix) return false;
  if (!equal_ignoring_case(uri.substr(0, origin.scheme.size()), origin.scheme)) return false;
  if (uri.substr(origin.scheme.size(), 3) != "://") return false;
  if (!equal_ignoring_case(uri.substr(origin.scheme.size() + 3, origin.host.size()), origin.host)) return false;
  rest = uri.substr(prefix);
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace

bool is_app_origin_uri(std::string_view uri, const AppOrigin& origin) noexcept {
  std::string_view rest;
  return split_after_origin(uri, origin, rest);
}

std::string_view app_origin_path(std::string_view uri, const AppOrigin& origin) noexcept {
  std::string_view rest;
  if (!split_after_origin(uri, origin, rest)) return {};
  const std::size_t end = rest.find_first_of("?#");
  rest = rest.substr(0, end);
  // The view points into the caller's URI or at a literal, so it must not outlive the URI.
  return rest.empty() ? std::string_view("/") : rest;
}

}  // namespace shell
