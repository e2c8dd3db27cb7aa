#pragma once
// Invocation: one named command call from the page, as the command handler
// sees it: the name, the argument object, the host (the application handle)
// and the responder through which it answers exactly once.

#include <string>
#include <string_view>
#include <utility>

#include "shell/host/argument_decoding.hpp"
#include "shell/host/responder.hpp"

namespace shell {

class Host;

class Invocation {
 public:
  Invocation(Host& host, std::string command, Arguments arguments, Responder responder)
      : host_(&host),
        command_(std::move(command)),
        arguments_(std::move(arguments)),
        responder_(std::move(responder)) {}

  std::string_view command() const noexcept { return command_; }
  // Always a JSON object.
  const Arguments& arguments() const noexcept { return arguments_; }
  Host& host() const noexcept { return *host_; }

  // The argument under `key`, decoded as T, or the shell's argument error.
  template <ArgumentType T>
  Decoded<T> argument(std::string_view key) const {
    return decode_argument<T>(arguments_, command_, key);
  }

  // Answers with the shell's argument error text.
  bool reject(const ArgumentError& error) noexcept {
    try {
      return responder_.respond(Answer::error_message(error.message));
    } catch (...) {
      return false;  // the responder answers when it is dropped
    }
  }

  Responder& responder() noexcept { return responder_; }
  // For commands that answer later, from a task.
  Responder take_responder() noexcept { return std::move(responder_); }

 private:
  Host* host_;
  std::string command_;
  Arguments arguments_;
  Responder responder_;
};

}  // namespace shell
