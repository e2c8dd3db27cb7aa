#pragma once
// ShellContext: everything the desktop shell is told about the application
// it hosts, fixed when the program is built: identity, the one window, the
// policies, the origin the page is served from, the page's access grant and
// the page's files. The shell reads it; nothing changes it afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/web/asset_source.hpp"

namespace shell {

struct SemanticVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none
  std::string text() const;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

struct AppIdentity {
  std::string product_name;
  SemanticVersion version;
  std::string identifier;  // reverse-domain
  std::string package_name;
  std::string authors;
  std::string description;
};

struct WindowConfig {
  std::string label;
  std::string page;  // path on the app origin, without the leading '/'
  std::string title;
  int width = 0;  // inner size, logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centred = false;
  // CSS colour of the window and the web view until the page paints, the
  // page's own background; empty keeps the toolkit's.
  std::string background;
};

struct ContentSecurity {
  std::string release_policy;
  std::string development_policy;
};

enum class BuildKind : std::uint8_t { release, development };

// A development build loads the page from a local server instead of the
// embedded files.
struct DevelopmentConfig {
  std::string server_url;
  std::string page_build_folder;
};

// The origin the embedded page is served from: "<scheme>://<host>/".
struct AppOrigin {
  std::string scheme;
  std::string host;
  std::string root() const { return scheme + "://" + host + "/"; }
};

// Who may call the application's commands: the windows named here, and only
// while they show content of the app origin.
struct AccessGrant {
  std::string capability;
  std::vector<std::string> windows;
  bool local_content_only = true;
  std::vector<std::string> permission_sets;
};

// How the page reaches the commands: the global function the bootstrap
// script defines, the script-message channel behind it, and the platform
// name the script reports.
struct PageBridge {
  std::string invoke_global;
  std::string message_channel;
  std::string platform;
};

// The window's icon as a PNG image; the shell decodes it.
struct WindowIcon {
  std::string png;
};

struct ShellContext {
  AppIdentity identity;
  WindowConfig window;
  ContentSecurity security;
  BuildKind build_kind = BuildKind::release;
  DevelopmentConfig development;
  AppOrigin origin;
  AccessGrant grant;
  PageBridge bridge;
  std::vector<std::string> bundle_icons;  // relative to the configuration folder
  std::optional<WindowIcon> icon;
  std::shared_ptr<const AssetSource> assets;

  const std::string& active_policy() const {
    return build_kind == BuildKind::release ? security.release_policy : security.development_policy;
  }
};

}  // namespace shell
