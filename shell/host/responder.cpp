/*
 * Carries one answer from any thread to the sink on the main thread. A non-null channel means the
 * call is still unanswered; responding, moving from and destroying a responder all clear it.
 */
#include "shell/host/responder.hpp"

#include <utility>

#include "shell/host/shell_errors.hpp"

namespace shell {

Responder::Responder(std::shared_ptr<const AnswerChannel> channel, CallId call, std::string command)
    : channel_(std::move(channel)), call_(call), command_(std::move(command)) {}

Responder::Responder(Responder&& other) noexcept
    : channel_(std::exchange(other.channel_, nullptr)),
      call_(other.call_),
      command_(std::move(other.command_)) {}

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    // The call held so far would otherwise lose its responder unanswered, so it gets the no-answer
    // error before being replaced.
    answer_unanswered();
    channel_ = std::exchange(other.channel_, nullptr);
    call_ = other.call_;
    command_ = std::move(other.command_);
  }
  return *this;
}

Responder::~Responder() { answer_unanswered(); }

void Responder::answer_unanswered() noexcept {
  if (!channel_) return;
  try {
    respond(Answer::error_message(no_answer_message(command_)));
  } catch (...) {
    // Out of memory while building the text: nothing more can be done.
  }
  channel_.reset();
}

bool Responder::respond(Answer answer) noexcept {
  if (!channel_) return false;
  // The channel is given up before posting, so a second call or the destructor finds none, even
  // when posting throws.
  std::shared_ptr<const AnswerChannel> channel = std::move(channel_);
  channel_.reset();
  try {
    const CallId call = call_;
    // The task holds its own share of the channel, keeping the sink alive until delivery even if
    // the responder is gone by then.
    channel->post([channel, call, answer = std::move(answer)]() mutable {
      channel->sink(call, std::move(answer));
    });
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace shell
