#pragma once
// Desktop: the application's one window, a GTK 3 window holding a WebKitGTK
// web view that shows the page from the app origin. Built from the host's
// builder and the shell context; run() takes over the calling thread (the
// main thread) until the window closes.
//
// The web view serves the embedded assets on the app origin with the
// context's policy header, injects the page-bootstrap script into the top
// frame at document start, routes the page's calls to Host::invoke and their
// answers back to the page's promises, refuses navigation away from the app
// origin and every new window, and has no developer tools in a release build.
// It answers script dialogs itself, shows no browser context menu, and blocks
// every load outside the app origin (web_view_policies.hpp).

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "shell/host/host.hpp"
#include "shell/web/shell_context.hpp"

namespace shell::gtk {

struct DesktopOptions {
  // When set: a JavaScript async function body run in the page once it has
  // loaded; its result, as text, goes to standard output on one line and the
  // application quits (status 0, or 3 when the body throws).
  std::string probe_script;
  // Copies the page's console messages to standard output.
  bool console_to_stdout = false;
  // Lets a WebDriver client drive the window (the web view's automation
  // mode). Off unless the program is started with it.
  bool automation = false;
};

struct DesktopError {
  enum class Reason : std::uint8_t { no_display, host };
  Reason reason;
  BuildError host_error{BuildError::Reason::out_of_memory};  // for Reason::host
};

class Desktop;

class [[nodiscard]] DesktopBuild {
 public:
  DesktopBuild(std::unique_ptr<Desktop> desktop) : state_(std::move(desktop)) {}
  DesktopBuild(DesktopError error) : state_(error) {}
  bool ok() const noexcept { return state_.index() == 0; }
  std::unique_ptr<Desktop> take() { return std::move(std::get<0>(state_)); }
  DesktopError error() const { return std::get<1>(state_); }

 private:
  std::variant<std::unique_ptr<Desktop>, DesktopError> state_;
};

class Desktop {
 public:
  // Opens the display, completes the builder (answer delivery on the GTK main
  // loop, resource folders of the context's package) and builds the window.
  static DesktopBuild build(HostBuilder builder, ShellContext context, DesktopOptions options = {});

  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
  ~Desktop();

  // Shows the window and runs the main loop until it closes; the set-up hook
  // runs first, on this thread. Returns the process's exit status.
  int run();

  struct State;

 private:
  Desktop() = default;
  std::unique_ptr<State> state_;
};

}  // namespace shell::gtk
