#pragma once
// FileDialogs: the host's dialog service over GtkFileChooserNative. A call
// from a pool thread posts the dialog to the main loop and blocks until the
// user answers. A chosen file:// location is a local path; any other
// location is reported as such. After close(), waiting calls and later ones
// answer no choice, so no pool thread waits for a loop that has ended.

#include <gtk/gtk.h>

#include <memory>
#include <mutex>
#include <vector>

#include "shell/host/dialog_service.hpp"

namespace shell::gtk {

class FileDialogs final : public DialogService, public std::enable_shared_from_this<FileDialogs> {
 public:
  // The one service of the process (there is one GTK main loop).
  static std::shared_ptr<FileDialogs> shared();
  // A service of its own (tests).
  static std::shared_ptr<FileDialogs> create();

  DialogChoice show_open(const OpenDialogRequest& request) override;
  DialogChoice show_save(const SaveDialogRequest& request) override;

  // Main thread: the window the dialogs belong to (may be null).
  void attach(GtkWindow* parent);
  // Any thread.
  void close();

  struct Pending;

 private:
  FileDialogs() = default;
  DialogChoice ask(GtkFileChooserAction action, const std::vector<FileFilter>& filters, const std::string& name);
  void present(const std::shared_ptr<Pending>& pending, GtkFileChooserAction action, std::vector<FileFilter> filters,
               std::string name);

  std::mutex mutex_;
  bool closed_ = false;
  std::vector<std::shared_ptr<Pending>> waiting_;
  GtkWindow* parent_ = nullptr;  // main thread only
};

// What a chosen file is to the commands: a file:// location is a local path;
// anything else is another location, by its URI.
DialogChoice choice_for_file(GFile* file);

// "py" -> "*.[pP][yY]": extensions match in either case.
std::string extension_pattern(std::string_view extension);

}  // namespace shell::gtk
