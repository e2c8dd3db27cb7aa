/*
 * Fills in the shell's whole configuration from constants, the embedded icon table and the asset
 * set passed in. Both security policies are built on every call, whatever the build kind, and the
 * kind is stored beside them so that the choice is made when the active policy is read. The window
 * icon comes from a table of its own, so it does not depend on the page assets. A missing icon
 * leaves that field empty and does not stop the build.
 */
#include "app/config/shell_context.hpp"

#include <memory>
#include <string>
#include <utility>

#include "app/config/window_icon_table.hpp"

namespace tessor::config {
namespace {

// The separator goes before each directive but the first, so "a" and "b" give "a; b" with nothing
// trailing.
std::string join_directives(std::initializer_list<std::string> directives) {
  std::string text;
  for (const std::string& directive : directives) {
    if (!text.empty()) text += "; ";
    text += directive;
  }
  return text;
}

// Drops one trailing slash from the server URL, leaving scheme, host and port for use as a policy
// source.
std::string development_origin() {
  std::string origin(DEVELOPMENT_SERVER);
  if (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

}  // namespace

std::optional<shell::WindowIcon> read_window_icon() {
  const EmbeddedAssetSet icons(window_icon_table());
  std::optional<std::string> png = icons.find(WINDOW_ICON_PATH);
  // A missing record, a stream that does not decode and an empty file all count as having no icon.
  if (!png || png->empty()) return std::nullopt;
  return shell::WindowIcon{std::move(*png)};
}

shell::ShellContext build_shell_context(EmbeddedAssetSet assets, shell::BuildKind kind) {
  shell::ShellContext context;

  context.identity.product_name = std::string(PRODUCT_NAME);
  context.identity.version = shell::SemanticVersion{0, 1, 0, {}, {}};
  context.identity.identifier = std::string(APPLICATION_ID);
  context.identity.package_name = std::string(PACKAGE_NAME);
  context.identity.authors = "Tessor";
  context.identity.description = "Offline native Python source-code similarity analysis";

  context.window.label = "main";
  context.window.page = "index.html";
  context.window.title = std::string(WINDOW_TITLE);
  context.window.width = 1280;
  context.window.height = 850;
  context.window.min_width = 900;
  context.window.min_height = 650;
  context.window.centred = true;
  context.window.background = "#F8F8FA";

  // The page talks to the native side over the web view's script-message
  // channel, which the policy does not govern: its connections stay on its
  // own origin.
  const std::string origin = development_origin();
  context.security.release_policy = join_directives({
      "default-src 'self'",
      "script-src 'self'",
      "style-src 'self' 'unsafe-inline'",
      "font-src 'self' data:",
      "img-src 'self' data: blob:",
      "worker-src 'self' blob:",
      "connect-src 'self'",
      "object-src 'none'",
      "base-uri 'none'",
      "form-action 'none'",
  });
  // Differs from the release policy in two directives: inline scripts are allowed, and connections
  // may also go to the development server over HTTP and WebSocket. The WebSocket source reuses the
  // host and port after "://"; in an http origin that is found at 4, so the host starts at 7.
  // DEVELOPMENT_SERVER must therefore contain a scheme.
  context.security.development_policy = join_directives({
      "default-src 'self'",
      "script-src 'self' 'unsafe-inline'",
      "style-src 'self' 'unsafe-inline'",
      "font-src 'self' data:",
      "img-src 'self' data: blob:",
      "worker-src 'self' blob:",
      "connect-src 'self' " + origin + " ws://" + origin.substr(origin.find("://") + 3),
      "object-src 'none'",
      "base-uri 'none'",
      "form-action 'none'",
  });
  context.build_kind = kind;
  context.development.server_url = std::string(DEVELOPMENT_SERVER);
  context.development.page_build_folder = "../dist";

  context.origin = shell::AppOrigin{"tessor", "app"};
  context.grant.capability = "default";
  // Repeats the window label set above as a separate literal, so renaming the window means
  // changing both.
  context.grant.windows = {"main"};
  context.grant.local_content_only = true;
  context.grant.permission_sets = {"core:default"};
  context.bridge = shell::PageBridge{"__TESSOR_INVOKE__", "tessor-invoke", "linux"};

  context.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png"};
  context.icon = read_window_icon();
  // The context shares ownership of the set but not of its table, which must outlive the context.
  context.assets = std::make_shared<const EmbeddedAssetSet>(std::move(assets));
  return context;
}

}  // namespace tessor::config
