/*
 * Each dialog call records its request, then takes the oldest queued answer, waits for one, or
 * answers nothing. One mutex guards the whole state, and one condition variable signals both new
 * requests and new answers. Its waiters test different conditions, which is why every change
 * notifies all of them.
 */
#include "shell/host/testing/scripted_dialog_service.hpp"

#include <utility>

namespace shell::testing {

void ScriptedDialogService::queue_answer(DialogChoice answer) {
  {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  changed_.notify_all();
}

void ScriptedDialogService::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::vector<DialogRecord> ScriptedDialogService::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool ScriptedDialogService::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::size_t ScriptedDialogService::unscripted() const {
  std::lock_guard lock(mutex_);
  return unscripted_;
}

DialogChoice ScriptedDialogService::show_open(const OpenDialogRequest& request) {
  return answer(DialogRecord{DialogKind::open, request.filters, {}});
}

DialogChoice ScriptedDialogService::show_save(const SaveDialogRequest& request) {
  return answer(DialogRecord{DialogKind::save, request.filters, request.proposed_name});
}

DialogChoice ScriptedDialogService::answer(DialogRecord record) {
  std::unique_lock lock(mutex_);
  // Recorded before any wait, so a test can block in wait_for_requests, then queue the answer for
  // a dialog that is already showing.
  requests_.push_back(std::move(record));
  changed_.notify_all();
  if (answers_.empty() && !closed_ && when_unscripted_ == WhenUnscripted::wait) {
    changed_.wait(lock, [&] { return !answers_.empty() || closed_; });
  }
  // Empty here means closed or not set to wait; answers queued before close are still handed out
  // first.
  if (answers_.empty()) {
    ++unscripted_;
    return DialogChoice::nothing();
  }
  DialogChoice choice = std::move(answers_.front());
  answers_.pop_front();
  return choice;
}

}  // namespace shell::testing
