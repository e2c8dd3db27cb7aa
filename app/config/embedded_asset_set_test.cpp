/*
 * Checks the asset set against a fixture table and the folder of files it is expected to mirror.
 * The tests compare decoded bytes with the files on disk, try near-miss paths, feed altered
 * records straight to the decoder, and follow the script hashes into the policy of a served page.
 * The folder is read at run time under TESSOR_SOURCE_DIR, so the source tree must be present when
 * the tests run.
 */
#include "app/config/embedded_asset_set.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/web/origin_server.hpp"

namespace tessor::config {

const AssetTable& fixture_asset_table();

namespace {

namespace fs = std::filesystem;

const fs::path FIXTURE = fs::path(TESSOR_SOURCE_DIR) / "app/config/testdata/page";

// Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty string.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EmbeddedAssetSet, EveryFileOfTheFolderComesBackByteForByte) {
  const EmbeddedAssetSet assets(fixture_asset_table());
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(FIXTURE)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string path(1, '/');
    path += fs::relative(entry.path(), FIXTURE).generic_string();
    const std::optional<std::string> bytes = assets.find(path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(*bytes, read(entry.path())) << path;
  }
  // The loop proves that each file has a record; the equal counts prove that the table has no
  // record beyond those files.
  EXPECT_EQ(assets.size(), files);
  EXPECT_EQ(assets.paths().size(), files);
  // The empty file is a real entry, not a missing one.
  EXPECT_EQ(assets.find("/assets/empty.txt"), std::string());
}

TEST(EmbeddedAssetSet, LookupIsByExactPath) {
  const EmbeddedAssetSet assets(fixture_asset_table());
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL at the end of "/assets/app.js\0" as part of the path. As a plain C
  // string it would end before the NUL and name a real file.
  for (std::string_view path : {"index.html"sv, "/INDEX.HTML"sv, "/index.html/"sv, "/assets"sv, "/assets/"sv,
                                "//index.html"sv, "/assets/nested"sv, "/assets/app.js\0"sv, ""sv}) {
    EXPECT_FALSE(assets.find(path)) << path;
  }
  EXPECT_TRUE(assets.find("/assets/nested/site.css"));
}

TEST(EmbeddedAssetSet, DamagedRecordsYieldNothing) {
  // The temporary set is gone after this statement, but the pointer refers to a record of the
  // table and stays usable.
  const AssetRecord* app = EmbeddedAssetSet(fixture_asset_table()).record("/assets/app.js");
  ASSERT_NE(app, nullptr);
  const AssetRecord cases[] = {
      {app->path, app->stored.substr(0, app->stored.size() - 1), app->plain_bytes},  // cut short
      {app->path, app->stored, app->plain_bytes - 1},                                // decodes longer
      {app->path, app->stored, app->plain_bytes + 1},                                // decodes shorter
      {app->path, "not a brotli stream", app->plain_bytes},
      {app->path, {}, 0},
      {app->path, app->stored, ~std::uint64_t{0}},
  };
  // The empty stream fails even with a recorded size of 0, because an empty file still has a
  // Brotli stream of its own. The last case is refused by the size limit before a buffer is
  // allocated.
  for (const AssetRecord& record : cases) EXPECT_FALSE(decompress_asset(record));
  // Trailing bytes after a complete stream are damage too.
  const std::string padded = std::string(app->stored) + "x";
  EXPECT_FALSE(decompress_asset({app->path, padded, app->plain_bytes}));
  EXPECT_EQ(decompress_asset(*app), read(FIXTURE / "assets/app.js"));
}

TEST(EmbeddedAssetSet, HashesCoverScriptFilesAndThePagesInlineScripts) {
  const EmbeddedAssetSet assets(fixture_asset_table());
  // SHA-256 in standard base64 of assets/app.js and of the inline script's text.
  const std::string file_hash = "'sha256-gm+abzJxcPxr9a28/eFH59nWHZM2kjU2qCoI3o+07LM='";
  const std::string inline_hash = "'sha256-DwqCCwuGrUEakwAxEO45bEUUaZXG2JK2oBSHshmRaPk='";
  ASSERT_EQ(assets.global_script_hashes().size(), 1u);
  EXPECT_EQ(assets.global_script_hashes()[0], file_hash);
  // The prefix 'sha256- with its opening quote takes 8 characters, the base64 of 32 bytes takes 44
  // and the closing quote 1.
  EXPECT_EQ(file_hash.size(), 53u);
  const std::vector<shell::HashSource> page = assets.hash_sources("/index.html");
  // Order matters: script file hashes come first, then the page's inline ones.
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].source, file_hash);
  EXPECT_EQ(page[1].source, inline_hash);
  // A page with no entry still gets the one script file hash.
  EXPECT_EQ(assets.hash_sources("/other.html").size(), 1u);

  // The request for "/" is answered with the index page, and both hashes are added to the end of
  // script-src in the order hash_sources gives them.
  const std::optional<shell::OriginResponse> served =
      shell::serve_origin_request(assets, "/", "default-src 'self'; script-src 'self'");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, read(FIXTURE / "index.html"));
  EXPECT_EQ(served->content_security_policy, "default-src 'self'; script-src 'self' " + file_hash + " " + inline_hash);
}

}  // namespace
}  // namespace tessor::config
