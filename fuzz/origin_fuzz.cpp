// Requests on the app origin, as the window's scheme handler serves them:
// the origin check, the path taken from the URI, its normalising and the
// fallbacks to the entry page, the content type and the content-security
// header, over the real shell context and a table packed from fuzz/page.
//
// The first byte chooses the build kind (bit 0) and whether the rest follows
// the app origin's root "tessor://app" (bit 1); the rest is the URI.
//
// Checked against a reading of the rules written here: only URIs of the app
// origin are served; what is served is exactly one file of the table, the
// one the fallbacks name, with its bytes (a page's as valid UTF-8); a page
// always carries the build's policy, each directive kept, the page's hash
// sources added to script-src and nothing else changed; other files carry
// no policy.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/config/shell_context.hpp"
#include "base/utf8.hpp"
#include "fuzz/page_files.hpp"
#include "shell/web/app_origin.hpp"
#include "shell/web/origin_server.hpp"

namespace tessor::config {
const AssetTable& fuzz_asset_table();
}

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

const shell::ShellContext& context(shell::BuildKind kind) {
  static const shell::ShellContext release =
      tessor::config::build_shell_context(tessor::config::EmbeddedAssetSet(tessor::config::fuzz_asset_table()),
                                          shell::BuildKind::release);
  static const shell::ShellContext development =
      tessor::config::build_shell_context(tessor::config::EmbeddedAssetSet(tessor::config::fuzz_asset_table()),
                                          shell::BuildKind::development);
  return kind == shell::BuildKind::release ? release : development;
}

// "<scheme>://<host>" in any case, then nothing or one of "/?#".
bool names_app_origin(std::string_view uri) {
  constexpr std::string_view ROOT = "tessor://app";
  if (uri.size() < ROOT.size()) return false;
  for (std::size_t i = 0; i < ROOT.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(uri[i])) != ROOT[i]) return false;
  }
  return uri.size() == ROOT.size() || uri[ROOT.size()] == '/' || uri[ROOT.size()] == '?' || uri[ROOT.size()] == '#';
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Drop one trailing "/", decode escapes, drop the leading "/"; empty names
// the entry page. Lookups use a leading "/".
std::string normalised(std::string_view path) {
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) >= 0 && hex(path[i + 2]) >= 0) {
      decoded += static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  if (!decoded.empty() && decoded[0] == '/') decoded.erase(0, 1);
  return decoded.empty() ? "/index.html" : "/" + decoded;
}

using Directives = std::vector<std::pair<std::string, std::vector<std::string>>>;

Directives parse(std::string_view policy) {
  Directives directives;
  while (!policy.empty()) {
    const std::size_t end = policy.find(';');
    std::string_view part = policy.substr(0, end);
    policy = end == std::string_view::npos ? std::string_view() : policy.substr(end + 1);
    std::vector<std::string> words;
    while (!part.empty()) {
      const std::size_t space = part.find(' ');
      if (space != 0) words.emplace_back(part.substr(0, space));
      part = space == std::string_view::npos ? std::string_view() : part.substr(space + 1);
    }
    if (words.empty()) continue;
    directives.emplace_back(words[0], std::vector<std::string>(words.begin() + 1, words.end()));
  }
  return directives;
}

bool has(const std::vector<std::string>& words, std::string_view word) {
  for (const std::string& w : words) {
    if (w == word) return true;
  }
  return false;
}

void check_policy(std::string_view header, std::string_view policy, const std::vector<shell::HashSource>& hashes) {
  const Directives sent = parse(header);
  const Directives built = parse(policy);
  require(sent.size() == built.size());  // both policies name script-src already
  for (std::size_t k = 0; k < built.size(); ++k) {
    const auto& [name, sources] = built[k];
    require(sent[k].first == name);
    const std::vector<std::string>& now = sent[k].second;
    for (const std::string& source : sources) require(has(now, source));
    if (name == "script-src") {
      require(has(now, "'self'"));
      std::size_t added = 0;
      for (const shell::HashSource& hash : hashes) {
        require(hash.kind == shell::HashSource::Kind::script && has(now, hash.source));
        added += has(sources, hash.source) ? 0 : 1;
      }
      require(now.size() <= sources.size() + added);
    } else {
      require(now == sources);
    }
  }
}

void serve(std::string_view uri, shell::BuildKind kind) {
  const shell::ShellContext& ctx = context(kind);
  const bool own = shell::is_app_origin_uri(uri, ctx.origin);
  require(own == names_app_origin(uri));
  if (!own) return;  // the scheme handler answers "not found"

  const std::string_view path = shell::app_origin_path(uri, ctx.origin);
  require(!path.empty() && path.find_first_of("?#") == std::string_view::npos);
  require(path == "/" || uri.substr(std::string_view("tessor://app").size(), path.size()) == path);

  const std::optional<shell::OriginResponse> response = shell::serve_origin_request(*ctx.assets, path, ctx.active_policy());
  require(response.has_value());  // the entry page always answers

  const auto& files = page_files();
  const std::string wanted = normalised(path);
  std::string expected = "/index.html";
  for (const std::string& candidate : {wanted, wanted + ".html", wanted + "/index.html"}) {
    if (files.count(candidate) == 1) {
      expected = candidate;
      break;
    }
  }
  require(response->path == expected);
  const std::string& file = files.at(expected);

  const bool page = ends_with(expected, ".html");
  if (page) {
    require(response->content_type == "text/html");
    require(tessor::is_valid_utf8(response->body));
    if (tessor::is_valid_utf8(file)) require(response->body == file);
    require(response->content_security_policy.has_value());
    check_policy(*response->content_security_policy, ctx.active_policy(), ctx.assets->hash_sources(expected));
  } else {
    require(response->body == file);
    require(!response->content_security_policy.has_value());
    if (ends_with(expected, ".js")) require(response->content_type == "text/javascript");
    if (ends_with(expected, ".css")) require(response->content_type == "text/css");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const shell::BuildKind kind = (data[0] & 1) != 0 ? shell::BuildKind::development : shell::BuildKind::release;
  std::string uri((data[0] & 2) != 0 ? "tessor://app" : "");
  uri.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  serve(uri, kind);
  return 0;
}
