// The import file reader and its file-name rule, through real files. An
// input is a variant byte, a name length byte, the name, then the content:
//
//   0 a regular file          5 a directory of that name
//   1 a link to a regular file 6 a regular file that grows by one byte
//   2 a link to a directory      after its length was checked
//   3 a link that leads nowhere 7 a regular file chosen in the open dialog
//   4 a FIFO                      of import_source, its answer read back
//   8 two links that lead to each other
//
// The name's '/' and NUL bytes become '_' on disk. Checked against the rules
// written here: a regular file (links followed) of at most 65,536 bytes of
// UTF-8 imports whole, with the file's name; anything else gets its one
// error; the name rule holds for any path bytes.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/src/errors/app_error.hpp"
#include "app/src/errors/error_table.hpp"
#include "app/src/commands/import_source/import_source.hpp"
#include "app/src/commands/import_source/source_file.hpp"
#include "base/utf8.hpp"
#include "shell/host/testing/scripted_dialog_service.hpp"

namespace {

namespace fs = std::filesystem;
using tessor::AppError;
namespace import_errors = tessor::import_errors;

constexpr std::size_t LIMIT = 65536;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// A private folder for the process, removed when it exits.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tessor-fuzz-import-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr);
    path_ = pattern;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& scratch() {
  static const Scratch made;
  return made.path();
}

void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(out.good());
}

// The last component that is neither empty nor "."; "source.py" when there
// is none or it is ".."; ill-formed UTF-8 replaced.
std::string expected_name(std::string_view path) {
  std::string_view last;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") last = part;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  if (last.empty() || last == "..") return "source.py";
  return tessor::replace_invalid_utf8(last);
}

void check_name_rule(std::string_view bytes) {
  const std::string name = tessor::source_file_name(fs::path(std::string(bytes)));
  require(!name.empty() && tessor::is_valid_utf8(name) && name.find('/') == std::string::npos);
  require(name == expected_name(bytes));
}

void require_error(const tessor::Result<tessor::ImportedSource, AppError>& result, const AppError& expected) {
  require(!result.ok() && result.error() == expected);
}

// What reading a regular file of `content` must answer.
void check_regular(const tessor::Result<tessor::ImportedSource, AppError>& result, std::string_view content,
                   const std::string& name) {
  if (content.size() > LIMIT) {
    require(!result && result.error() == import_errors::TOO_LARGE);
  } else if (!tessor::is_valid_utf8(content)) {
    require(!result && result.error() == import_errors::ENCODING);
  } else {
    require(result.ok());
    require(result.value().text == content && result.value().bytes == content.size());
    require(result.value().name == name);
  }
}

void run(std::string_view input) {
  if (input.size() < 2) return;
  const std::uint8_t variant = static_cast<std::uint8_t>(input[0]) % 9;
  const std::size_t name_length = std::min<std::size_t>(static_cast<std::uint8_t>(input[1]), input.size() - 2);
  const std::string_view raw_name = input.substr(2, name_length);
  const std::string_view content = input.substr(2 + name_length);
  check_name_rule(raw_name);

  std::string name(raw_name);
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "f";

  const fs::path dir = scratch() / "case";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directory(dir);
  const fs::path path = dir / name;
  const fs::path target = dir / (name == "target" ? "target2" : "target");
  const std::string shown = tessor::replace_invalid_utf8(name);

  switch (variant) {
    case 0:
      write_bytes(path, content);
      check_regular(tessor::read_source_file(path), content, shown);
      break;
    case 1:
      write_bytes(target, content);
      fs::create_symlink(target, path);
      check_regular(tessor::read_source_file(path), content, shown);  // the link's name, the target's text
      break;
    case 2:
      fs::create_directory(target);
      fs::create_directory_symlink(target, path);
      require_error(tessor::read_source_file(path), import_errors::TYPE);
      break;
    case 3:
      fs::create_symlink(dir / "nowhere", path);
      require_error(tessor::read_source_file(path), import_errors::IO);
      break;
    case 4:
      require(::mkfifo(path.c_str(), 0600) == 0);
      require_error(tessor::read_source_file(path), import_errors::TYPE);  // and no wait for a writer
      break;
    case 5:
      fs::create_directory(path);
      require_error(tessor::read_source_file(path), import_errors::TYPE);
      break;
    case 6: {
      write_bytes(path, content);
      tessor::SourceReadHooks hooks;
      hooks.before_read = [&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << 'x';
      };
      const auto result = tessor::read_source_file(path, hooks);
      if (content.size() > LIMIT) {
        require(!result && result.error() == import_errors::TOO_LARGE);  // refused by its length, never read
      } else {
        check_regular(result, std::string(content) + 'x', shown);
      }
      break;
    }
    case 7: {
      write_bytes(path, content);
      shell::testing::ScriptedDialogService dialogs;
      dialogs.queue_answer(shell::DialogChoice::local_path(path));
      const auto result = tessor::import_source_task(&dialogs);
      require(dialogs.requests().size() == 1);
      if (content.size() > LIMIT) {
        require(!result && result.error() == import_errors::TOO_LARGE);
      } else if (!tessor::is_valid_utf8(content)) {
        require(!result && result.error() == import_errors::ENCODING);
      } else {
        require(result.ok() && result.value().has_value());
        // The answer the page gets reads back to the file's text and name.
        tessor::JsonWriter writer;
        tessor::serialize_imported_source(*result.value(), writer);
        tessor::JsonDocument document = writer.finish();
        require(document.ok());
        const nlohmann::json answer = nlohmann::json::parse(document.text());
        require(answer["name"] == shown && answer["text"] == content && answer["bytes"] == content.size());
      }
      break;
    }
    default:
      fs::create_symlink(target, path);
      fs::create_symlink(path, target);
      require_error(tessor::read_source_file(path), import_errors::IO);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
