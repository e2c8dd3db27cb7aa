/*
 * Assembles the host and the shell context, hands both to the GTK desktop and returns what its run
 * gives back. The context comes first, on its own thread, and a failure there ends the start
 * before a desktop exists. Command line and environment only shape the desktop's options, which
 * may carry a script to run in the page.
 */
#include "app/startup/run_application.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "app/config/page_assets.hpp"
#include "app/config/shell_context.hpp"
#include "app/src/commands/dispatch_command.hpp"
#include "app/src/model_resources.hpp"
#include "app/startup/bench_probe.hpp"
#include "app/startup/context_thread.hpp"
#include "app/startup/self_check.hpp"
#include "shell/gtk/desktop.hpp"
#include "shell/gtk/file_dialogs.hpp"

#ifndef TESSOR_PAGE_FROM_DEV_SERVER
// Without a definition from the build, the page's build kind is release.
#define TESSOR_PAGE_FROM_DEV_SERVER 0
#endif

namespace tessor::startup {
namespace {

shell::gtk::DesktopOptions desktop_options(int argc, char** argv) {
  shell::gtk::DesktopOptions options;
  for (int i = 1; i < argc; ++i) options.automation |= std::strcmp(argv[i], AUTOMATION_FLAG) == 0;
  // std::getenv needs a terminated string, which a string_view doesn't promise, hence the
  // std::string copy.
  const char* self_check = std::getenv(std::string(SELF_CHECK_VARIABLE).c_str());
  // Only the exact value "1" selects the self-check. It takes precedence: with both variables set,
  // the benchmark is not considered.
  if (self_check != nullptr && std::strcmp(self_check, "1") == 0) {
    options.probe_script = std::string(self_check_script());
    options.console_to_stdout = true;
  } else if (auto analyses = bench_analyses(std::getenv(std::string(BENCH_VARIABLE).c_str()))) {
    options.probe_script = bench_probe_script(*analyses);
    options.console_to_stdout = true;
  }
  return options;
}

}  // namespace

int run_application(int argc, char** argv) {
  shell::HostBuilder builder;
  builder.dialogs(shell::gtk::FileDialogs::shared());
  // Only registers the hook; nothing is loaded on this line.
  builder.setup([](shell::Host& host) { load_model_resources(host); });
  use_command_table(builder);

  constexpr shell::BuildKind kind =
      TESSOR_PAGE_FROM_DEV_SERVER ? shell::BuildKind::development : shell::BuildKind::release;
  // The lambda is mutable so that it can move the assets out of its capture, which works because
  // the build is called just once.
  auto built = build_on_context_thread([assets = config::EmbeddedAssetSet(config::page_asset_table())]() mutable {
    return config::build_shell_context(std::move(assets), kind);
  });
  if (const auto* error = std::get_if<ContextThreadError>(&built)) {
    // Only a creation failure is sure to carry an error number; a build that threw leaves it 0, so
    // the other message prints none.
    if (error->reason == ContextThreadError::Reason::cannot_create) {
      std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error->system_error));
    } else {
      std::fprintf(stderr, "the shell context failed during creation\n");
    }
    return EXIT_CONTEXT_FAILURE;
  }

  // The variant holds a context here, since the error case has returned above.
  shell::gtk::DesktopBuild desktop = shell::gtk::Desktop::build(
      std::move(builder), std::move(std::get<shell::ShellContext>(built)), desktop_options(argc, argv));
  if (!desktop.ok()) {
    std::fputs("CABREL_RUNTIME_FAILURE: The desktop runtime could not start.\n", stderr);
    return EXIT_RUNTIME_FAILURE;
  }
  return desktop.take()->run();
}

}  // namespace tessor::startup
