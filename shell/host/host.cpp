/*
 * Builds a Host and carries each call from the page to the command handler. An invocation starts
 * on the main thread, is handed to the blocking pool as text, and is checked there for head, key,
 * size and JSON before the handler sees it. Main-thread commands are then posted back. A Responder
 * travels with the call, so a refusal, a handler's answer and a dropped call share one way out.
 * The builder's parts are moved into the host, after which the handler, the limits and the command
 * list stay unchanged.
 */
#include "shell/host/host.hpp"

#include <new>
#include <optional>
#include <variant>
#include <utility>

#include "shell/host/invoke_key.hpp"
#include "shell/host/shell_errors.hpp"

namespace shell {

std::string_view build_error_name(BuildError error) noexcept {
  switch (error.reason) {
    case BuildError::Reason::no_command_handler: return "no_command_handler";
    case BuildError::Reason::no_answer_delivery: return "no_answer_delivery";
    case BuildError::Reason::no_random_source: return "no_random_source";
    case BuildError::Reason::no_task_runtime: return "no_task_runtime";
    case BuildError::Reason::out_of_memory: return "out_of_memory";
  }
  // Reached only for a value outside the enumeration; the switch has no default, so compilers can
  // warn about a reason left out.
  return "unknown";
}

// A failed draw leaves the key empty, which build() reports, since a constructor has no result to
// return.
HostBuilder::HostBuilder() {
  if (std::optional<std::string> key = draw_invoke_key()) invoke_key_ = std::move(*key);
}

HostBuilder& HostBuilder::dialogs(std::shared_ptr<DialogService> service) {
  dialogs_ = std::move(service);
  return *this;
}

HostBuilder& HostBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

HostBuilder& HostBuilder::command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

HostBuilder& HostBuilder::resources(PathResolver resolver) {
  resources_ = std::move(resolver);
  return *this;
}

HostBuilder& HostBuilder::blocking_threads(std::size_t count) {
  blocking_threads_ = count;
  return *this;
}

HostBuilder& HostBuilder::max_blocking_threads(std::size_t count) {
  max_blocking_threads_ = count;
  return *this;
}

HostBuilder& HostBuilder::main_thread_commands(std::vector<std::string> names) {
  main_thread_commands_ = std::move(names);
  return *this;
}

HostBuilder& HostBuilder::max_argument_bytes(std::size_t bytes) {
  max_argument_bytes_ = bytes;
  return *this;
}

HostBuilder& HostBuilder::answer_delivery(PostToMain post, AnswerSink sink) {
  post_ = std::move(post);
  sink_ = std::move(sink);
  return *this;
}

// Consumes the builder. When several parts are missing, the first check that fails decides the
// reason: handler, then delivery, then key.
BuildResult HostBuilder::build() && {
  if (!handler_) return BuildError{BuildError::Reason::no_command_handler};
  if (!post_ || !sink_) return BuildError{BuildError::Reason::no_answer_delivery};
  if (invoke_key_.empty()) return BuildError{BuildError::Reason::no_random_source};
  try {
    // The constructor is private and open to the builder as a friend, which std::make_unique is
    // not.
    std::unique_ptr<Host> host(new Host());
    host->tasks_ = TaskRuntime::start(blocking_threads_, max_blocking_threads_);
    if (!host->tasks_) return BuildError{BuildError::Reason::no_task_runtime};
    host->invoke_key_ = std::move(invoke_key_);
    host->channel_ = std::make_shared<const AnswerChannel>(AnswerChannel{std::move(post_), std::move(sink_)});
    host->dialogs_ = std::move(dialogs_);
    host->setup_ = std::move(setup_);
    host->handler_ = std::move(handler_);
    // The default resolver is made only when none was set.
    host->paths_ = resources_ ? std::move(*resources_) : PathResolver::beside_executable();
    host->main_thread_commands_ = std::move(main_thread_commands_);
    host->max_argument_bytes_ = max_argument_bytes_;
    // The host cannot be copied or moved, so the address stored here stays right for its whole
    // life.
    host->self_ = std::make_shared<Host*>(host.get());
    return BuildResult(std::move(host));
  } catch (const std::bad_alloc&) {
    return BuildError{BuildError::Reason::out_of_memory};
  }
}

Host::~Host() {
  shutdown();
  // Handler calls still waiting in the main thread's queue can no longer lock their weak pointer
  // and return without touching the host.
  self_.reset();
}

bool Host::start() noexcept {
  if (started_) return setup_ok_;
  // Set before the hook runs, so a hook that calls start() or invoke() does not run itself again.
  started_ = true;
  if (!setup_) return true;
  try {
    setup_(*this);
  } catch (...) {
    setup_ok_ = false;
  }
  return setup_ok_;
}

void Host::invoke(CallId call, std::string text, std::size_t full_size) noexcept {
  try {
    start();
    // The name is not known yet: a responder dropped before the head is read
    // answers under an empty name.
    struct Pending {
      Responder responder;
      std::string text;
      std::size_t full_size;
    };
    auto pending = std::make_shared<Pending>(Pending{Responder(channel_, call, std::string()), std::move(text), full_size});
    // Body and completion share one pending call. Routing moves its parts out, so it must happen
    // once: in the body, or in the completion when the body was cancelled.
    auto route_pending = [this, pending] {
      route(std::move(pending->responder), std::move(pending->text), pending->full_size);
    };
    // When the pool has stopped the invocation is still read, where the
    // pool says so, and its handler finds its own bodies cancelled.
    tasks_->run_blocking(route_pending, [route_pending](TaskOutcome<std::monostate> outcome) {
      if (!outcome.completed() && outcome.failure() == TaskFailure::cancelled) route_pending();
    });
  } catch (...) {
    // Out of memory: a responder that existed has answered on its way out.
  }
}

// Encodes the parts into the same text form a page call has, so key, size and JSON go through the
// same checks.
void Host::invoke(CallId call, std::string_view command, std::string_view arguments_json,
                  std::string_view invoke_key) noexcept {
  std::string text;
  try {
    text = encode_invocation(command, invoke_key, arguments_json);
  } catch (...) {
    return;
  }
  invoke(call, std::move(text));
}

// Names are compared exactly, so "Inline" does not match "inline". Pool threads read the list
// without a lock because it does not change after build().
bool Host::on_main_thread(std::string_view command) const noexcept {
  for (const std::string& name : main_thread_commands_) {
    if (name == command) return true;
  }
  return false;
}

// Checks in a fixed order, each refusal answering and returning: head, key, size, JSON. A wrong
// key is therefore reported even when the arguments are also too long.
void Host::route(Responder responder, std::string text, std::size_t full_size) {
  std::optional<InvocationHead> head = read_invocation_head(text);
  if (!head) {
    responder.respond(Answer::error_message(malformed_invocation_message()));
    return;
  }
  const std::string& command = head->command;
  // Named before the remaining checks, so that a responder dropped from here on can name its
  // command.
  responder.name_command(command);
  if (!invoke_key_matches(invoke_key_, head->invoke_key)) {
    responder.respond(Answer::error_message(invalid_invoke_key_message(command)));
    return;
  }
  // Measured from the full size, not from the text at hand, which may be only the start. With a
  // limit of 1000, an argument text of 1000 bytes passes and one of 1001 is refused.
  if (full_size - head->arguments_offset > max_argument_bytes_) {
    responder.respond(Answer::error_message(invalid_arguments_message(command, oversized_arguments_reason(max_argument_bytes_))));
    return;
  }
  // The text is read in place when it has room for the parser's padding.
  if (text.capacity() < text.size() + ARGUMENT_TEXT_PADDING) text.reserve(text.size() + ARGUMENT_TEXT_PADDING);
  // The view runs to the end of the text, so the spare capacity reserved above lies directly
  // behind it.
  auto read = Arguments::read(std::string_view(text).substr(head->arguments_offset), /*padded=*/true);
  if (auto* refused = std::get_if<Arguments::Refusal>(&read)) {
    responder.respond(Answer::error_message(invalid_arguments_message(command, refused->reason)));
    return;
  }
  // This empties the string that `command` refers to; later code must ask the invocation for the
  // name.
  std::string name = std::move(head->command);
  Invocation invocation(*this, std::move(name), std::move(std::get<Arguments>(read)), std::move(responder));
  if (!on_main_thread(invocation.command())) {
    // Must stay alive across the handler call: it covers the tasks the handler starts, which then
    // follow on this pool thread.
    TaskRuntime::ContinueHere continue_here;
    call_handler(invocation);
    return;
  }
  // The call outlives this function, so the posted closure owns the invocation, and with it the
  // responder.
  auto posted = std::make_shared<Invocation>(std::move(invocation));
  channel_->post([self = std::weak_ptr<Host*>(self_), posted] {
    const std::shared_ptr<Host*> host = self.lock();
    if (host) (*host)->call_handler(*posted);
  });
}

// The inner try turns a handler's exception into an answer; the outer one catches a failure while
// that answer is being built.
void Host::call_handler(Invocation& invocation) noexcept {
  try {
    Disposition disposition = Disposition::handled;
    try {
      disposition = handler_(invocation);
    } catch (...) {
      // A handler may have answered before it threw; that answer stands and no second one is sent.
      if (invocation.responder().pending()) {
        invocation.responder().respond(Answer::error_message(command_failed_message(invocation.command())));
      }
      return;
    }
    // A handler that returns handled without answering is not caught here; its responder answers
    // when it is dropped.
    if (disposition == Disposition::not_handled && invocation.responder().pending()) {
      invocation.responder().respond(Answer::error_message(unknown_command_message(invocation.command())));
    }
  } catch (...) {
    // Out of memory while answering: the responder answers when dropped.
  }
}

}  // namespace shell
