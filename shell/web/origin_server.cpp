/*
 * Turns a request path into a response: the path is normalised, tried against a fixed list of
 * candidates, and the first asset found is typed by its own name. Pages are also repaired to valid
 * UTF-8 and given a policy built by parsing the base text into directives, adding hash sources and
 * joining it again. No state is kept between requests.
 */
#include "shell/web/origin_server.hpp"

#include <array>
#include <cstddef>
#include <utility>

namespace shell {
namespace {

// Returns -1 for a character that is not a hex digit, which the decoder takes as a malformed
// escape.
int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass, so "%2561" becomes "%61" and is not decoded again. "%61" gives 6 * 16 + 1 =
// 97, the letter a.
std::string percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a trailing "%6" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

bool ends_with(std::string_view text, std::string_view suffix) noexcept {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Length of the well-formed UTF-8 sequence at `text[i]`, or 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) noexcept {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Bounds for the second byte alone. Some leads narrow them: E0 and F0 raise the lower bound to
  // refuse overlong forms, and F4 lowers the upper one to stop at U+10FFFF. Later bytes use the
  // full 80 to BF range.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end of a truncated
  // sequence.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// A page's text is read as UTF-8 with each ill-formed sequence replaced.
std::string utf8_with_replacements(std::string text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) break;
    i += length;
  }
  // Text that is already well formed is returned without building a second string.
  if (i == text.size()) return text;
  std::string repaired(text, 0, i);
  while (i < text.size()) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) {
      repaired += "\xEF\xBF\xBD";
      // Advances one byte per replacement, so a truncated E2 82 yields two replacement characters:
      // 82 cannot start a sequence either.
      ++i;
    } else {
      repaired.append(text, i, length);
      i += length;
    }
  }
  return repaired;
}

struct Directive {
  std::string name;
  std::string sources;  // the text after the name, trimmed
};

std::string_view trimmed(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits on semicolons and keeps the directives in order. "script-src 'self'" becomes the name
// script-src with the sources 'self'; a directive without a space has empty sources.
std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> directives;
  while (!policy.empty()) {
    const std::size_t end = policy.find(';');
    const std::string_view part = trimmed(policy.substr(0, end));
    policy = end == std::string_view::npos ? std::string_view() : policy.substr(end + 1);
    // A trailing or doubled semicolon leaves an empty part, which is dropped.
    if (part.empty()) continue;
    const std::size_t space = part.find(' ');
    Directive directive;
    directive.name = std::string(part.substr(0, space));
    if (space != std::string_view::npos) directive.sources = std::string(trimmed(part.substr(space + 1)));
    directives.push_back(std::move(directive));
  }
  return directives;
}

// Compares whole space-separated tokens, so a source that merely contains the wanted text does not
// count as present.
bool has_source(std::string_view sources, std::string_view wanted) noexcept {
  while (!sources.empty()) {
    const std::size_t end = sources.find(' ');
    if (sources.substr(0, end) == wanted) return true;
    if (end == std::string_view::npos) break;
    sources.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

std::string normalise_request_path(std::string_view request_path) {
  // Dropped before decoding, so an encoded slash at the end stays part of the name. "/" becomes
  // empty here and ends up as the entry page.
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string path = percent_decoded(request_path);
  // The leading slash is removed and put back below, so "docs" and "/docs" give the same path.
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) return std::string(ENTRY_PAGE);
  return "/" + path;
}

std::string_view content_type_for(std::string_view path) noexcept {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> TYPES = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
  }};
  // Matching is case-sensitive. The dot is part of each extension, so "x.mjs" does not match
  // ".js".
  for (const auto& [extension, type] : TYPES) {
    if (ends_with(path, extension)) return type;
  }
  return "application/octet-stream";
}

std::string policy_with_hash_sources(std::string_view policy, const std::vector<HashSource>& sources) {
  std::vector<Directive> directives = parse_policy(policy);
  for (const HashSource& source : sources) {
    const std::string_view name = source.kind == HashSource::Kind::script ? "script-src" : "style-src";
    // Looked up afresh for each source, because adding a directive may move the vector's elements
    // and leave an older pointer dangling.
    Directive* target = nullptr;
    for (Directive& directive : directives) {
      if (directive.name == name) target = &directive;
    }
    if (target == nullptr) {
      directives.push_back(Directive{std::string(name), {}});
      target = &directives.back();
    }
    // Runs only for a directive that receives a source; with no sources the policy keeps its
    // directives and merely has its spacing normalised.
    if (!has_source(target->sources, "'self'")) {
      target->sources = target->sources.empty() ? "'self'" : "'self' " + target->sources;
    }
    // The check makes repeated hashes harmless, for instance when a page lists one that is also
    // global.
    if (!has_source(target->sources, source.source)) target->sources += " " + source.source;
  }
  std::string text;
  for (const Directive& directive : directives) {
    if (!text.empty()) text += "; ";
    text += directive.name;
    if (!directive.sources.empty()) text += " " + directive.sources;
  }
  return text;
}

std::optional<OriginResponse> serve_origin_request(const AssetSource& assets, std::string_view request_path,
                                                   std::string_view policy) {
  const std::string path = normalise_request_path(request_path);
  // Order decides: "/docs" tries itself, "/docs.html", "/docs/index.html", then the entry page. An
  // exact file therefore wins over a page of the same name, and an unknown path gets the entry
  // page rather than an error.
  const std::array<std::string, 4> candidates = {path, path + ".html", path + "/index.html",
                                                 std::string(ENTRY_PAGE)};
  for (const std::string& candidate : candidates) {
    std::optional<std::string> body = assets.find(candidate);
    // An asset that exists but cannot be read falls through to the next candidate just like a
    // missing one.
    if (!body) continue;
    OriginResponse response;
    response.path = candidate;
    response.content_type = std::string(content_type_for(candidate));
    // Tests the candidate, not the request, so "/docs" counts as a page and the hashes belong to
    // the file actually served. Other files must keep their exact bytes.
    if (ends_with(candidate, ".html")) {
      response.body = utf8_with_replacements(std::move(*body));
      response.content_security_policy = policy_with_hash_sources(policy, assets.hash_sources(candidate));
    } else {
      response.body = std::move(*body);
    }
    return response;
  }
  return std::nullopt;
}

}  // namespace shell
