#pragma once
// The process's own start: assemble the host with the dialog plug-in, the
// set-up hook and the command handler, build the shell context on the
// context thread, build the desktop application and run it until the window
// closes. Returns the process's exit status:
//   0    the window was closed;
//   1    the desktop runtime could not start ("CABREL_RUNTIME_FAILURE: ...");
//   101  the context thread could not be created or failed.
// The command line takes one option, AUTOMATION_FLAG, which lets a WebDriver
// client drive the window; other arguments are ignored.

namespace tessor::startup {

inline constexpr int EXIT_RUNTIME_FAILURE = 1;
inline constexpr int EXIT_CONTEXT_FAILURE = 101;

inline constexpr const char* AUTOMATION_FLAG = "--automation";

int run_application(int argc = 0, char** argv = nullptr);

}  // namespace tessor::startup
