#pragma once
// ScriptedDialogService: dialogs answered by a test. Answers are queued in
// advance (or while a dialog waits); every dialog shown is recorded with its
// filters and proposed name. With no answer queued it either answers no
// choice at once, or waits until the test queues one or closes the service.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "shell/host/dialog_service.hpp"

namespace shell::testing {

enum class DialogKind : std::uint8_t { open, save };

struct DialogRecord {
  DialogKind kind;
  std::vector<FileFilter> filters;
  std::string proposed_name;  // empty for open dialogs
  friend bool operator==(const DialogRecord&, const DialogRecord&) = default;
};

class ScriptedDialogService final : public DialogService {
 public:
  enum class WhenUnscripted : std::uint8_t { answer_nothing, wait };

  explicit ScriptedDialogService(WhenUnscripted when_unscripted = WhenUnscripted::answer_nothing)
      : when_unscripted_(when_unscripted) {}
  ~ScriptedDialogService() override { close(); }

  // Answers the next dialog, of either kind, in the order queued.
  void queue_answer(DialogChoice answer);
  // Waiting dialogs, and all later ones without a queued answer, answer no choice.
  void close();

  std::vector<DialogRecord> requests() const;
  // True once at least `count` dialogs have been shown.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;
  // Dialogs that found no answer and answered no choice.
  std::size_t unscripted() const;

  DialogChoice show_open(const OpenDialogRequest& request) override;
  DialogChoice show_save(const SaveDialogRequest& request) override;

 private:
  DialogChoice answer(DialogRecord record);

  const WhenUnscripted when_unscripted_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<DialogChoice> answers_;
  std::vector<DialogRecord> requests_;
  std::size_t unscripted_ = 0;
  bool closed_ = false;
};

}  // namespace shell::testing
