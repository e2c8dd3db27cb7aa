#pragma once
// Host: the application as the shell runs it. The builder collects what the
// application registers (dialog plug-in, set-up hook, command handler,
// resource locations) and what the window layer supplies (the way answers get
// back to the main thread); build() starts the blocking pool.
//
// Threads: start() and invoke() are called on the main thread. The set-up hook
// runs once, on the main thread, before the first command. Command handlers
// run on the main thread; commands that block hand their work to tasks().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "shell/host/dialog_service.hpp"
#include "shell/host/invocation.hpp"
#include "shell/host/path_resolver.hpp"
#include "shell/host/responder.hpp"
#include "shell/host/state_registry.hpp"
#include "shell/host/task_runtime.hpp"

namespace shell {

enum class Disposition : std::uint8_t {
  handled,      // the invocation is answered now or will be by a task
  not_handled,  // unknown command: the shell answers with its own error
};

using CommandHandler = std::function<Disposition(Invocation&)>;
using SetupHook = std::function<void(Host&)>;

struct BuildError {
  enum class Reason : std::uint8_t {
    no_command_handler,
    no_answer_delivery,
    no_random_source,   // the invoke key could not be drawn
    no_task_runtime,    // the blocking threads could not be started
    out_of_memory,
  };
  Reason reason;
  friend bool operator==(const BuildError&, const BuildError&) = default;
};

std::string_view build_error_name(BuildError error) noexcept;

class [[nodiscard]] BuildResult {
 public:
  BuildResult(std::unique_ptr<Host> host) : state_(std::move(host)) {}
  BuildResult(BuildError error) : state_(error) {}
  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }
  std::unique_ptr<Host> take_host() { return std::move(std::get<0>(state_)); }
  BuildError error() const { return std::get<1>(state_); }

 private:
  std::variant<std::unique_ptr<Host>, BuildError> state_;
};

class HostBuilder {
 public:
  // Draws the invoke key.
  HostBuilder();

  HostBuilder& dialogs(std::shared_ptr<DialogService> service);
  HostBuilder& setup(SetupHook hook);
  HostBuilder& command_handler(CommandHandler handler);
  // Default: the executable's folder only.
  HostBuilder& resources(PathResolver resolver);
  HostBuilder& blocking_threads(std::size_t count);
  HostBuilder& answer_delivery(PostToMain post, AnswerSink sink);

  // Empty when the random source failed (build() then fails).
  const std::string& invoke_key() const noexcept { return invoke_key_; }

  BuildResult build() &&;

 private:
  std::string invoke_key_;
  std::shared_ptr<DialogService> dialogs_;
  SetupHook setup_;
  CommandHandler handler_;
  std::optional<PathResolver> resources_;
  std::size_t blocking_threads_ = TaskRuntime::DEFAULT_BLOCKING_THREADS;
  PostToMain post_;
  AnswerSink sink_;
};

class Host {
 public:
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  // Shuts the blocking pool down first: queued bodies are cancelled, running
  // ones finish before anything else goes away.
  ~Host();

  const std::string& invoke_key() const noexcept { return invoke_key_; }

  // Runs the set-up hook, once; later calls do nothing. False when the hook
  // threw (the host keeps going without what it would have registered).
  bool start() noexcept;

  // One call from the page. Refused with the shell's own error when the key
  // is wrong or the arguments are not a JSON object (empty text counts as
  // {}); otherwise goes to the command handler. Runs the set-up first if
  // start() has not been called yet.
  void invoke(CallId call, std::string_view command, std::string_view arguments_json,
              std::string_view invoke_key) noexcept;

  StateRegistry& state() noexcept { return state_; }
  const PathResolver& paths() const noexcept { return paths_; }
  // Null when no dialog plug-in was added.
  DialogService* dialogs() const noexcept { return dialogs_.get(); }
  TaskRuntime& tasks() noexcept { return *tasks_; }

  // Stops the blocking pool (see TaskRuntime::shutdown); commands after it
  // see their bodies cancelled.
  void shutdown() noexcept {
    if (tasks_) tasks_->shutdown();
  }

 private:
  friend class HostBuilder;
  Host() = default;
  void dispatch(Responder responder, std::string_view command, std::string_view arguments_json);

  std::string invoke_key_;
  std::shared_ptr<const AnswerChannel> channel_;
  std::shared_ptr<DialogService> dialogs_;
  SetupHook setup_;
  CommandHandler handler_;
  PathResolver paths_;
  StateRegistry state_;
  std::unique_ptr<TaskRuntime> tasks_;
  bool started_ = false;
  bool setup_ok_ = true;
};

}  // namespace shell
