#pragma once
// Host: the application as the shell runs it. The builder collects what the
// application registers (dialog plug-in, set-up hook, command handler,
// resource locations) and what the window layer supplies (the way answers get
// back to the main thread); build() starts the blocking pool.
//
// Threads: start() and invoke() are called on the main thread. The set-up hook
// runs once, on the main thread, before the first command. invoke() only
// hands the invocation's text to the blocking pool: it is read there, and the
// command handler is called there for every command, except those named as
// main-thread commands, whose handler call goes back to the main thread.
// What a handler hands to tasks() from a pool thread runs next on that same
// thread. So the window's thread never reads an argument text, and a command
// that runs on the pool costs one hand-off there and one back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/host/dialog_service.hpp"
#include "shell/host/invocation.hpp"
#include "shell/host/invocation_text.hpp"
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
  static constexpr std::size_t DEFAULT_MAX_ARGUMENT_BYTES = 1 << 20;

  // Draws the invoke key.
  HostBuilder();

  HostBuilder& dialogs(std::shared_ptr<DialogService> service);
  HostBuilder& setup(SetupHook hook);
  HostBuilder& command_handler(CommandHandler handler);
  // Default: the executable's folder only.
  HostBuilder& resources(PathResolver resolver);
  // The pool's first threads, and the most it grows to.
  HostBuilder& blocking_threads(std::size_t count);
  HostBuilder& max_blocking_threads(std::size_t count);
  HostBuilder& answer_delivery(PostToMain post, AnswerSink sink);
  // Commands whose handler call runs on the main thread.
  HostBuilder& main_thread_commands(std::vector<std::string> names);
  // The longest argument text read; a longer one is refused with the
  // shell's argument error before it is read.
  HostBuilder& max_argument_bytes(std::size_t bytes);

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
  std::size_t max_blocking_threads_ = TaskRuntime::DEFAULT_MAX_BLOCKING_THREADS;
  PostToMain post_;
  AnswerSink sink_;
  std::vector<std::string> main_thread_commands_;
  std::size_t max_argument_bytes_ = DEFAULT_MAX_ARGUMENT_BYTES;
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

  // One call from the page: its invocation text (see invocation_text.hpp),
  // or only the start of it when the whole, of `full_size` bytes, is longer
  // than max_invocation_bytes(). Refused with the shell's own error when the
  // head cannot be read, the key is wrong, the argument text is longer than
  // max_argument_bytes() or is no JSON object (empty text counts as {});
  // otherwise goes to the command handler. Runs the set-up first if start()
  // has not been called yet. Takes no more time here than a hand-off.
  void invoke(CallId call, std::string text, std::size_t full_size) noexcept;
  void invoke(CallId call, std::string text) noexcept {
    const std::size_t size = text.size();
    invoke(call, std::move(text), size);
  }
  // The same call from its parts.
  void invoke(CallId call, std::string_view command, std::string_view arguments_json,
              std::string_view invoke_key) noexcept;

  std::size_t max_argument_bytes() const noexcept { return max_argument_bytes_; }
  // The longest invocation text that is worth copying whole.
  std::size_t max_invocation_bytes() const noexcept {
    return MAX_INVOCATION_HEAD_BYTES + 1 + max_argument_bytes_;
  }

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
  // On a pool thread.
  void route(Responder responder, std::string text, std::size_t full_size);
  void call_handler(Invocation& invocation) noexcept;
  bool on_main_thread(std::string_view command) const noexcept;

  std::string invoke_key_;
  std::shared_ptr<const AnswerChannel> channel_;
  std::shared_ptr<DialogService> dialogs_;
  SetupHook setup_;
  CommandHandler handler_;
  PathResolver paths_;
  StateRegistry state_;
  std::unique_ptr<TaskRuntime> tasks_;
  std::vector<std::string> main_thread_commands_;
  std::size_t max_argument_bytes_ = 0;
  // Handler calls posted to the main thread find the host through it, or
  // find it gone.
  std::shared_ptr<Host*> self_;
  bool started_ = false;
  bool setup_ok_ = true;
};

}  // namespace shell
