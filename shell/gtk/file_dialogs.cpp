/*
 * Shows GTK's open and save choosers on the main loop for callers on other threads and hands each
 * caller the user's choice. Both requests go through ask(), which registers a Pending, posts
 * present() and blocks; on_response() or close() then resolves the Pending, and whichever comes
 * first wins. mutex_ guards the closed flag and the waiting list, while each Pending has a mutex
 * of its own for its answer. Calling ask() on the main thread would block the very loop that has
 * to show the dialog.
 */
#include "shell/gtk/file_dialogs.hpp"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <optional>
#include <utility>

#include "shell/gtk/main_thread.hpp"

namespace shell::gtk {

struct FileDialogs::Pending {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<DialogChoice> answer;

  void resolve(DialogChoice choice) {
    {
      std::lock_guard lock(mutex);
      // A dialog left on screen by close() can still respond later; that second answer is dropped.
      if (answer) return;
      answer = std::move(choice);
    }
    answered.notify_all();
  }
};

namespace {

struct Response {
  std::shared_ptr<FileDialogs::Pending> pending;
};

DialogChoice choice_of(GtkFileChooser* chooser) {
  GFile* file = gtk_file_chooser_get_file(chooser);
  if (file == nullptr) return DialogChoice::nothing();
  DialogChoice choice = choice_for_file(file);
  g_object_unref(file);
  return choice;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the Response allocated in present(), so it is freed on every way out.
  std::unique_ptr<Response> owned(static_cast<Response*>(data));
  DialogChoice choice = DialogChoice::nothing();
  if (response == GTK_RESPONSE_ACCEPT) {
    // An exception must not unwind through GTK's C frames; a failure becomes no choice, and the
    // blocked caller is still released below.
    try {
      choice = choice_of(GTK_FILE_CHOOSER(dialog));
    } catch (...) {
      choice = DialogChoice::nothing();
    }
  }
  owned->pending->resolve(std::move(choice));
  g_object_unref(dialog);
}

}  // namespace

DialogChoice choice_for_file(GFile* file) {
  if (file == nullptr) return DialogChoice::nothing();
  char* path = g_file_has_uri_scheme(file, "file") ? g_file_get_path(file) : nullptr;
  if (path != nullptr) {
    DialogChoice choice = DialogChoice::local_path(path);
    g_free(path);
    return choice;
  }
  char* uri = g_file_get_uri(file);
  DialogChoice choice = DialogChoice::other_location(uri != nullptr ? uri : "");
  g_free(uri);
  return choice;
}

std::string extension_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    // std::isalpha is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      // Glob characters are escaped to match literally: "a*[" becomes `*.[aA]\*\[`.
      pattern += '\\';
      pattern += c;
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::shared_ptr<FileDialogs> FileDialogs::shared() {
  static const std::shared_ptr<FileDialogs> service = create();
  return service;
}

// The constructor is private, out of reach of std::make_shared.
std::shared_ptr<FileDialogs> FileDialogs::create() { return std::shared_ptr<FileDialogs>(new FileDialogs()); }

DialogChoice FileDialogs::show_open(const OpenDialogRequest& request) {
  return ask(GTK_FILE_CHOOSER_ACTION_OPEN, request.filters, {});
}

DialogChoice FileDialogs::show_save(const SaveDialogRequest& request) {
  return ask(GTK_FILE_CHOOSER_ACTION_SAVE, request.filters, request.proposed_name);
}

DialogChoice FileDialogs::ask(GtkFileChooserAction action, const std::vector<FileFilter>& filters,
                              const std::string& name) {
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock that adds to the list, so close() either finds this call waiting
    // or this call finds the service closed.
    if (closed_) return DialogChoice::nothing();
    waiting_.push_back(pending);
  }
  // The task owns copies of everything and a reference to the service, as it may run after the
  // caller has been released by close().
  post_to_main([self = shared_from_this(), pending, action, filters, name]() mutable {
    self->present(pending, action, std::move(filters), std::move(name));
  });
  DialogChoice choice = DialogChoice::nothing();
  {
    std::unique_lock lock(pending->mutex);
    // The predicate covers an answer given before the wait starts, as well as spurious wake-ups.
    pending->answered.wait(lock, [&] { return pending->answer.has_value(); });
    choice = std::move(*pending->answer);
  }
  std::lock_guard lock(mutex_);
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), pending), waiting_.end());
  return choice;
}

void FileDialogs::present(const std::shared_ptr<Pending>& pending, GtkFileChooserAction action,
                          std::vector<FileFilter> filters, std::string name) {
  {
    std::lock_guard lock(mutex_);
    // close() may have run since the task was posted. The Pending's mutex is taken here inside
    // mutex_; ask() releases the former before taking the latter, so the two orders cannot
    // deadlock.
    if (closed_) {
      pending->resolve(DialogChoice::nothing());
      return;
    }
  }
  // No title of its own: the toolkit's default applies.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(nullptr, parent_, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const FileFilter& filter : filters) {
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(file_filter, extension_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, file_filter);  // takes the floating reference
  }
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    // The command creates the file new and refuses an existing one with its
    // own message, so the dialog does not offer to replace it.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
    if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Response{pending});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void FileDialogs::attach(GtkWindow* parent) { parent_ = parent; }

void FileDialogs::close() {
  std::vector<std::shared_ptr<Pending>> waiting;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // Callers are woken from a copy, outside mutex_, which each of them needs next to remove
    // itself from the list.
    waiting = waiting_;
  }
  for (const auto& pending : waiting) pending->resolve(DialogChoice::nothing());
}

}  // namespace shell::gtk
