#pragma once
// How the app origin answers a request: the path is normalised, looked up
// with the fallbacks to the entry page, typed by its extension, and a page
// (".html") gets the content-security policy as a response header, with the
// page's hash sources appended to their directives.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/web/asset_source.hpp"

namespace shell {

inline constexpr std::string_view ENTRY_PAGE = "/index.html";

struct OriginResponse {
  std::string path;          // the asset that answered, after the fallbacks
  std::string content_type;  // for the Content-Type header
  std::string body;
  // Set for pages only: the Content-Security-Policy header.
  std::optional<std::string> content_security_policy;
};

// "/a%20b/" -> "/a b"; "" and "/" -> "/index.html". Malformed escapes are
// kept as they are.
std::string normalise_request_path(std::string_view request_path);

// By the path's extension; application/octet-stream when unknown.
std::string_view content_type_for(std::string_view path) noexcept;

// `policy` with each hash source appended to the directive of its kind
// ("script-src", "style-src"); 'self' is added first to a directive that
// gains sources and lacks it; a directive missing from the policy is added.
std::string policy_with_hash_sources(std::string_view policy, const std::vector<HashSource>& sources);

// Nothing only when neither the path, its fallbacks nor the entry page can be
// found (the table has no entry page, or it fails to decompress).
std::optional<OriginResponse> serve_origin_request(const AssetSource& assets, std::string_view request_path,
                                                   std::string_view policy);

}  // namespace shell
