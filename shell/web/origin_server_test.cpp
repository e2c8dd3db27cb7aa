/*
 * Runs the request handling against an in-memory asset source. Most tests build the same small
 * site, change it where needed, and check the path, body, type or policy of the response; the
 * policy merging is also tested directly on strings.
 */
#include "shell/web/origin_server.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace shell {
namespace {

// The style directive already has 'self' and another source, so the tests can see that a directive
// gaining no hash is left alone.
const std::string RELEASE =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; object-src 'none'";

// Public maps let a test alter the site between requests; the less<> comparators allow lookups by
// string_view without building a string.
class MapAssets final : public AssetSource {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::set<std::string, std::less<>> unreadable;  // stored, but fail to decode
  std::vector<HashSource> global;
  std::map<std::string, std::vector<HashSource>, std::less<>> per_page;

  std::optional<std::string> find(std::string_view path) const override {
    // Checked before the files, so a path can be present in the map and still fail to load.
    if (unreadable.count(path) != 0) return std::nullopt;
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::vector<HashSource> hash_sources(std::string_view page) const override {
    // Global sources first, then the page's own, which is the order the interface asks for.
    std::vector<HashSource> all = global;
    if (const auto it = per_page.find(page); it != per_page.end()) all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
  }
  std::vector<std::string> paths() const override {
    std::vector<std::string> all;
    for (const auto& [path, body] : files) all.push_back(path);
    return all;
  }
};

MapAssets site() {
  MapAssets assets;
  // The font body is built with an explicit length of 4, since a plain literal would end at its
  // NUL byte.
  assets.files = {{"/index.html", "<p>entry</p>"},
                  {"/assets/app.js", "run()"},
                  {"/assets/with space.js", "spaced()"},
                  {"/assets/site.css", "p{}"},
                  {"/assets/f.woff2", std::string("w\0f2", 4)},
                  {"/docs.html", "<p>docs</p>"},
                  {"/guide/index.html", "<p>guide</p>"},
                  {"/notes.bin", "raw"}};
  assets.global = {{HashSource::Kind::script, "'sha256-AAA='"}};
  return assets;
}

// Covers each step of the candidate list. "/docs" is answered by the second candidate and "/guide"
// by the third, while unknown paths end at the fourth.
TEST(OriginServer, RequestPathsResolveThroughTheFallbacks) {
  const MapAssets assets = site();
  const struct {
    std::string_view request;
    std::string_view served;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/no/such/file", "/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/with%20space.js", "/assets/with space.js"},
      {"/assets/%61pp.js", "/assets/app.js"},
      {"/assets/app.js/", "/assets/app.js"},  // one trailing slash is dropped
      {"/docs", "/docs.html"},
      {"/guide", "/guide/index.html"},
      {"/guide/", "/guide/index.html"},
      {"/assets/%zz.js", "/index.html"},  // a malformed escape stays literal
  };
  for (const auto& c : cases) {
    const std::optional<OriginResponse> response = serve_origin_request(assets, c.request, RELEASE);
    ASSERT_TRUE(response) << c.request;
    EXPECT_EQ(response->path, c.served) << c.request;
    // The expected body is looked up under the served path, so a response that names one file but
    // carries another would fail.
    EXPECT_EQ(response->body, *assets.find(c.served)) << c.request;
  }
}

// The policy depends on the served file, not on the request: a direct hit, an empty path and a
// fallback must give the same header.
TEST(OriginServer, EveryRouteToTheEntryPageCarriesTheSamePolicy) {
  const MapAssets assets = site();
  // Only script-src changes, because the site's one global hash is a script hash.
  const std::string expected =
      "default-src 'self'; script-src 'self' 'sha256-AAA='; style-src 'self' 'unsafe-inline'; object-src 'none'";
  for (std::string_view request : {"", "/", "/index.html", "/missing"}) {
    const std::optional<OriginResponse> response = serve_origin_request(assets, request, RELEASE);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->content_type, "text/html");
    EXPECT_EQ(response->content_security_policy, expected) << request;
  }
  // Other files carry no policy of their own.
  EXPECT_FALSE(serve_origin_request(assets, "/assets/app.js", RELEASE)->content_security_policy);
}

// "/docs" has no extension of its own; its text/html comes from the file that answered. ".bin" is
// not in the table and gets the default type.
TEST(OriginServer, ContentTypesFollowTheExtension) {
  const MapAssets assets = site();
  const struct {
    std::string_view path;
    std::string_view type;
  } cases[] = {{"/assets/app.js", "text/javascript"}, {"/assets/site.css", "text/css"},
               {"/assets/f.woff2", "font/woff2"},      {"/docs", "text/html"},
               {"/notes.bin", "application/octet-stream"}};
  for (const auto& c : cases) {
    EXPECT_EQ(serve_origin_request(assets, c.path, RELEASE)->content_type, c.type) << c.path;
  }
  // Binary bodies pass unchanged, NUL bytes included.
  EXPECT_EQ(serve_origin_request(assets, "/assets/f.woff2", RELEASE)->body.size(), 4u);
}

// First the script alone is unreadable and the entry page steps in; then the entry page fails as
// well and no candidate is left.
TEST(OriginServer, AnUnreadableAssetIsHandledAsMissing) {
  MapAssets assets = site();
  assets.unreadable.insert("/assets/app.js");
  EXPECT_EQ(serve_origin_request(assets, "/assets/app.js", RELEASE)->path, "/index.html");
  // Without a readable entry page there is nothing to answer with.
  assets.unreadable.insert("/index.html");
  EXPECT_FALSE(serve_origin_request(assets, "/assets/app.js", RELEASE));
  // With no files at all, even the root request has no answer.
  MapAssets empty;
  EXPECT_FALSE(serve_origin_request(empty, "/", RELEASE));
}

TEST(OriginServer, PageTextIsReadAsUtf8WithReplacements) {
  MapAssets assets = site();
  // The valid C3 A9 must survive. FF cannot start a sequence and gives one replacement, the
  // truncated E2 82 gives two, and the surrogate ED A0 80 gives three, as each of its bytes is
  // refused in turn.
  assets.files["/index.html"] = "a\xC3\xA9 \xFF b \xE2\x82 \xED\xA0\x80";
  EXPECT_EQ(serve_origin_request(assets, "/", RELEASE)->body,
            "a\xC3\xA9 \xEF\xBF\xBD b \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // Non-page bytes are never touched.
  assets.files["/notes.bin"] = std::string("\xFF");
  EXPECT_EQ(serve_origin_request(assets, "/notes.bin", RELEASE)->body, "\xFF");
}

TEST(OriginServer, HashSourcesJoinTheirDirectives) {
  const std::vector<HashSource> sources = {{HashSource::Kind::script, "'sha256-A='"},
                                           {HashSource::Kind::script, "'sha256-B='"},
                                           {HashSource::Kind::style, "'sha256-C='"}};
  // Hashes of one kind keep their given order, and 'self' goes in front of the existing style
  // source.
  EXPECT_EQ(policy_with_hash_sources("default-src 'self'; script-src 'self'; style-src 'unsafe-inline'", sources),
            "default-src 'self'; script-src 'self' 'sha256-A=' 'sha256-B='; style-src 'self' 'unsafe-inline' "
            "'sha256-C='");
  // A directive that is missing is added; one without 'self' gains it; no
  // source is listed twice.
  EXPECT_EQ(policy_with_hash_sources("default-src 'none'", {sources[0], sources[0]}),
            "default-src 'none'; script-src 'self' 'sha256-A='");
  // With no sources to add, the policy comes back as it was.
  EXPECT_EQ(policy_with_hash_sources("script-src 'self'", {}), "script-src 'self'");
}

// Guards against page hashes leaking into other pages: the docs hash must appear for "/docs" and
// be absent from the entry page's policy.
TEST(OriginServer, PerPageHashesApplyToTheirPageOnly) {
  MapAssets assets = site();
  assets.per_page["/docs.html"] = {{HashSource::Kind::script, "'sha256-DOCS='"}};
  EXPECT_NE(serve_origin_request(assets, "/docs", RELEASE)->content_security_policy->find("'sha256-DOCS='"),
            std::string::npos);
  // The comparison with npos here means that the hash was not found.
  EXPECT_EQ(serve_origin_request(assets, "/", RELEASE)->content_security_policy->find("'sha256-DOCS='"),
            std::string::npos);
}

}  // namespace
}  // namespace shell
