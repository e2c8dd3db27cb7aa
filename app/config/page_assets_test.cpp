// The page build as the program embeds it: every file of the build folder,
// byte for byte, typed and served with the policy the release build sends.

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/config/page_assets.hpp"
#include "app/config/shell_context.hpp"
#include "shell/web/origin_server.hpp"

namespace tessor::config {
namespace {

namespace fs = std::filesystem;

const fs::path PAGE = TESSOR_PAGE_FOLDER;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A SHA-256 digest of 32 bytes encodes to 44 base64 characters, and EVP_EncodeBlock adds a
// terminating NUL, hence the 45-byte buffer. Only the 44 characters go into the quoted source,
// which is 53 characters long.
std::string hash_source(const std::string& bytes) {
  unsigned char digest[32];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  unsigned char base64[45];
  EVP_EncodeBlock(base64, digest, 32);
  return "'sha256-" + std::string(reinterpret_cast<char*>(base64), 44) + "'";
}

TEST(PageAssets, TheTableHoldsExactlyThePageBuild) {
  const EmbeddedAssetSet assets(page_asset_table());
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(PAGE)) {
    if (!entry.is_regular_file()) continue;
    std::string path(1, '/');
    path += fs::relative(entry.path(), PAGE).generic_string();
    on_disk.insert(path);
    const std::optional<std::string> bytes = assets.find(path);
    ASSERT_TRUE(bytes) << path;
    // Comparing inside EXPECT_TRUE keeps a failure down to the path; EXPECT_EQ would print the
    // contents of both files.
    EXPECT_TRUE(*bytes == read(entry.path())) << path << " differs from the build folder";
  }
  const std::vector<std::string> listed = assets.paths();
  // The loop catches files missing from the table. Comparing the sets also catches the reverse, a
  // record whose file is not in the build folder.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), on_disk);
  EXPECT_TRUE(on_disk.count("/index.html"));
}

TEST(PageAssets, EntryPageAllowsEveryEmbeddedScriptByHash) {
  // The expected policy is rebuilt from the files on disk, so it checks the generated hashes
  // independently. It lists script files only, in table order; an inline script hash for the index
  // page would make the served policy differ.
  const shell::ShellContext context = build_shell_context(EmbeddedAssetSet(page_asset_table()));
  std::string script_src = "script-src 'self'";
  std::size_t scripts = 0;
  for (const std::string& path : context.assets->paths()) {
    if (!path.ends_with(".js")) continue;
    ++scripts;
    script_src += ' ';
    // The leading slash has to go: joining PAGE with an absolute path would discard PAGE.
    script_src += hash_source(read(PAGE / path.substr(1)));
  }
  // Without at least one script the comparison below would pass without checking a hash.
  EXPECT_GE(scripts, 1u);
  const std::string expected =
      "default-src 'self'; " + script_src +
      "; style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src 'self' data: blob:; worker-src 'self' "
      "blob:; connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'";
  // The root and a path with no record are both answered with the index page, so all three
  // requests must report its path, its type and the same policy.
  for (std::string_view request : {"/", "/index.html", "/no/such/page"}) {
    const std::optional<shell::OriginResponse> served =
        shell::serve_origin_request(*context.assets, request, context.active_policy());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->path, "/index.html");
    EXPECT_EQ(served->content_type, "text/html");
    EXPECT_EQ(served->content_security_policy, expected) << request;
  }
}

TEST(PageAssets, ScriptsAndStylesAreServedWithTheirTypes) {
  const EmbeddedAssetSet assets(page_asset_table());
  std::size_t styles = 0;
  for (const std::string& path : assets.paths()) {
    // The policy is left empty because only the path and the content type are checked here. Each
    // embedded path must be served as itself, not replaced by the index page.
    const std::optional<shell::OriginResponse> served = shell::serve_origin_request(assets, path, "");
    ASSERT_TRUE(served) << path;
    EXPECT_EQ(served->path, path);
    if (path.ends_with(".js")) {
      EXPECT_EQ(served->content_type, "text/javascript") << path;
    }
    if (path.ends_with(".css")) {
      ++styles;
      EXPECT_EQ(served->content_type, "text/css") << path;
    }
    if (path.ends_with(".woff2")) {
      EXPECT_EQ(served->content_type, "font/woff2") << path;
    }
  }
  // A build without stylesheets would skip the CSS check silently, so at least one is required.
  // Fonts are checked only when present.
  EXPECT_GE(styles, 1u);
}

}  // namespace
}  // namespace tessor::config
