/*
 * Pins the configuration that build_shell_context produces to literal values, so a change to a
 * constant has to be made here as well. Most tests build a context around the fixture table, since
 * the page assets do not affect the fields under test. Two tests reach outside the program's data:
 * one reads the page's bridge source and one looks for the bundle icons on disk, so both need the
 * source tree at run time.
 */
#include "app/config/shell_context.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessor::config {

const AssetTable& fixture_asset_table();

namespace {

TEST(ShellContext, IdentityAndWindowHoldTheProgramsValues) {
  const shell::ShellContext context = build_shell_context(EmbeddedAssetSet(fixture_asset_table()));
  EXPECT_EQ(context.identity.product_name, "Tessor Cabrel");
  EXPECT_EQ(context.identity.version.text(), "0.1.0");
  EXPECT_EQ(context.identity.package_name, "tessor-cabrel");
  EXPECT_EQ(context.identity.authors, "Tessor");
  EXPECT_EQ(context.identity.description, "Offline native Python source-code similarity analysis");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.page, "index.html");
  EXPECT_EQ(context.window.title, "Tessor Cabrel / Vantrel Engine");
  EXPECT_EQ(context.window.width, 1280);
  EXPECT_EQ(context.window.height, 850);
  EXPECT_EQ(context.window.min_width, 900);
  EXPECT_EQ(context.window.min_height, 650);
  EXPECT_TRUE(context.window.centred);
  EXPECT_EQ(context.grant.windows, std::vector<std::string>{"main"});
  EXPECT_TRUE(context.grant.local_content_only);
  // The root is made of the scheme "tessor" and the host "app" given to AppOrigin.
  EXPECT_EQ(context.origin.root(), "tessor://app/");
  // The asset set went into the context whole.
  ASSERT_NE(context.assets, nullptr);
  EXPECT_EQ(context.assets->paths().size(), fixture_asset_table().records.size());
}

TEST(ShellContext, PoliciesListTheirDirectivesInOrder) {
  const shell::ShellContext release = build_shell_context(EmbeddedAssetSet(fixture_asset_table()));
  // The policy is written out in full so that a reordered, dropped or added directive fails, as
  // does a changed separator.
  EXPECT_EQ(release.security.release_policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "img-src 'self' data: blob:; worker-src 'self' blob:; connect-src 'self'; object-src 'none'; "
            "base-uri 'none'; form-action 'none'");
  EXPECT_EQ(release.security.development_policy,
            "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
            "font-src 'self' data:; img-src 'self' data: blob:; worker-src 'self' blob:; "
            "connect-src 'self' http://127.0.0.1:1420 ws://127.0.0.1:1420; object-src 'none'; base-uri 'none'; "
            "form-action 'none'");
  // Comparing addresses shows that active_policy returns the stored string itself and picks the
  // right one of the two, not merely equal text.
  EXPECT_EQ(&release.active_policy(), &release.security.release_policy);
  const shell::ShellContext development =
      build_shell_context(EmbeddedAssetSet(fixture_asset_table()), shell::BuildKind::development);
  EXPECT_EQ(&development.active_policy(), &development.security.development_policy);
  EXPECT_EQ(development.development.server_url, "http://127.0.0.1:1420/");
}

// The page looks the invoke function up under one global name; the shell
// must define exactly that one.
TEST(ShellContext, BridgeGlobalIsTheOneThePageCalls) {
  const shell::ShellContext context = build_shell_context(EmbeddedAssetSet(fixture_asset_table()));
  std::ifstream in(std::filesystem::path(TESSOR_SOURCE_DIR) / "ui/src/bridge/invoke.ts");
  ASSERT_TRUE(in) << "ui/src/bridge/invoke.ts is missing";
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name searched for comes from the context, so changing it on the native side or in the page
  // alone makes this fail.
  EXPECT_NE(page.find("globalThis." + context.bridge.invoke_global), std::string::npos) << page;
  EXPECT_EQ(context.bridge.platform, "linux");
}

TEST(ShellContext, WindowIconIsTheEmbeddedPng) {
  const std::optional<shell::WindowIcon> icon = read_window_icon();
  ASSERT_TRUE(icon);
  // 24 bytes reach to the end of the image height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each for width and height. The substr calls below rely on this.
  ASSERT_GE(icon->png.size(), 24u);
  // The length is passed explicitly because the size string below begins with NUL bytes and would
  // otherwise be empty. Its bytes 00 00 01 00 are 256.
  EXPECT_EQ(icon->png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // IHDR width and height, big-endian: 256 x 256.
  EXPECT_EQ(icon->png.substr(16, 8), std::string("\0\0\x01\0\0\0\x01\0", 8));
  const std::filesystem::path folder = std::filesystem::path(TESSOR_SOURCE_DIR) / "app/config";
  // The loop's range binds directly to a member of the temporary context, which keeps the whole
  // context alive until the loop ends. The listed paths are relative to app/config.
  for (const std::string& listed : build_shell_context(EmbeddedAssetSet(fixture_asset_table())).bundle_icons) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / listed)) << listed;
  }
}

}  // namespace
}  // namespace tessor::config
