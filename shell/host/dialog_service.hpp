#pragma once
// DialogService: the host's file dialogs. Each call shows a modal dialog and
// blocks until the user answers, so it is made from a blocking pool thread,
// never from the main thread. The answer is no choice, a local file-system
// path, or a location in another form (a URI the platform could not map to a
// local file).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace shell {

struct FileFilter {
  std::string name;                     // "Text document"
  std::vector<std::string> extensions;  // without dots: "py", "pyw"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct OpenDialogRequest {
  std::vector<FileFilter> filters;

  OpenDialogRequest& add_filter(std::string name, std::vector<std::string> extensions) {
    filters.push_back(FileFilter{std::move(name), std::move(extensions)});
    return *this;
  }
  friend bool operator==(const OpenDialogRequest&, const OpenDialogRequest&) = default;
};

struct SaveDialogRequest {
  std::vector<FileFilter> filters;
  std::string proposed_name;  // empty: none

  SaveDialogRequest& add_filter(std::string name, std::vector<std::string> extensions) {
    filters.push_back(FileFilter{std::move(name), std::move(extensions)});
    return *this;
  }
  SaveDialogRequest& set_file_name(std::string name) {
    proposed_name = std::move(name);
    return *this;
  }
  friend bool operator==(const SaveDialogRequest&, const SaveDialogRequest&) = default;
};

class DialogChoice {
 public:
  enum class Kind : std::uint8_t { nothing, local_path, other_location };

  static DialogChoice nothing() { return DialogChoice(); }
  static DialogChoice local_path(std::filesystem::path path) { return DialogChoice(std::move(path)); }
  static DialogChoice other_location(std::string location) { return DialogChoice(std::move(location)); }

  Kind kind() const noexcept { return static_cast<Kind>(state_.index()); }
  bool chosen() const noexcept { return kind() != Kind::nothing; }

  // The chosen file as a local path: only for a local choice whose path is
  // absolute; nothing for no choice, another location, or a relative path.
  std::optional<std::filesystem::path> to_local_path() const;
  // The location text of an other_location choice; empty otherwise.
  std::string location() const;

  friend bool operator==(const DialogChoice&, const DialogChoice&) = default;

 private:
  DialogChoice() = default;
  explicit DialogChoice(std::filesystem::path path) : state_(std::in_place_index<1>, std::move(path)) {}
  explicit DialogChoice(std::string location) : state_(std::in_place_index<2>, std::move(location)) {}
  std::variant<std::monostate, std::filesystem::path, std::string> state_;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Both block until the user answers; callable from several threads.
  virtual DialogChoice show_open(const OpenDialogRequest& request) = 0;
  virtual DialogChoice show_save(const SaveDialogRequest& request) = 0;
};

}  // namespace shell
