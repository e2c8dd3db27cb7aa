#include "shell/host/host.hpp"

#include <new>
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
  return "unknown";
}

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

HostBuilder& HostBuilder::answer_delivery(PostToMain post, AnswerSink sink) {
  post_ = std::move(post);
  sink_ = std::move(sink);
  return *this;
}

BuildResult HostBuilder::build() && {
  if (!handler_) return BuildError{BuildError::Reason::no_command_handler};
  if (!post_ || !sink_) return BuildError{BuildError::Reason::no_answer_delivery};
  if (invoke_key_.empty()) return BuildError{BuildError::Reason::no_random_source};
  try {
    std::unique_ptr<Host> host(new Host());
    host->tasks_ = TaskRuntime::start(blocking_threads_);
    if (!host->tasks_) return BuildError{BuildError::Reason::no_task_runtime};
    host->invoke_key_ = std::move(invoke_key_);
    host->channel_ = std::make_shared<const AnswerChannel>(AnswerChannel{std::move(post_), std::move(sink_)});
    host->dialogs_ = std::move(dialogs_);
    host->setup_ = std::move(setup_);
    host->handler_ = std::move(handler_);
    host->paths_ = resources_ ? std::move(*resources_) : PathResolver::beside_executable();
    return BuildResult(std::move(host));
  } catch (const std::bad_alloc&) {
    return BuildError{BuildError::Reason::out_of_memory};
  }
}

Host::~Host() { shutdown(); }

bool Host::start() noexcept {
  if (started_) return setup_ok_;
  started_ = true;
  if (!setup_) return true;
  try {
    setup_(*this);
  } catch (...) {
    setup_ok_ = false;
  }
  return setup_ok_;
}

void Host::invoke(CallId call, std::string_view command, std::string_view arguments_json,
                  std::string_view invoke_key) noexcept {
  try {
    Responder responder(channel_, call, std::string(command));
    if (!invoke_key_matches(invoke_key_, invoke_key)) {
      responder.respond(Answer::error_message(invalid_invoke_key_message(command)));
      return;
    }
    start();
    dispatch(std::move(responder), command, arguments_json);
  } catch (...) {
    // Out of memory before a responder existed; a responder that did exist
    // has answered on its way out.
  }
}

void Host::dispatch(Responder responder, std::string_view command, std::string_view arguments_json) {
  nlohmann::json arguments = arguments_json.empty()
                                 ? nlohmann::json::object()
                                 : nlohmann::json::parse(arguments_json, nullptr, /*allow_exceptions=*/false);
  if (arguments.is_discarded()) {
    responder.respond(Answer::error_message(invalid_arguments_message(command, "not valid JSON")));
    return;
  }
  if (!arguments.is_object()) {
    responder.respond(Answer::error_message(
        invalid_arguments_message(command, std::string("expected an object, found ") + arguments.type_name())));
    return;
  }
  Invocation invocation(*this, std::string(command), std::move(arguments), std::move(responder));
  Disposition disposition = Disposition::handled;
  try {
    disposition = handler_(invocation);
  } catch (...) {
    if (invocation.responder().pending()) {
      invocation.responder().respond(Answer::error_message(command_failed_message(command)));
    }
    return;
  }
  if (disposition == Disposition::not_handled && invocation.responder().pending()) {
    invocation.responder().respond(Answer::error_message(unknown_command_message(command)));
  }
}

}  // namespace shell
