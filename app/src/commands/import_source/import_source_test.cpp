// import_source driven through the command handler: the scripted dialog
// picks a real file in a scratch directory.

#include "app/src/commands/import_source/import_source.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/src/app_state.hpp"
#include "app/src/commands/dispatch_command.hpp"
#include "app/src/commands/import_source/scratch_directory.hpp"
#include "app/src/errors/error_table.hpp"
#include "shell/host/testing/host_harness.hpp"
#include "shell/host/testing/scripted_dialog_service.hpp"

namespace tessor {
namespace {

using shell::DialogChoice;
using shell::testing::DialogKind;
using shell::testing::DialogRecord;
using shell::testing::ScriptedDialogService;
using testing::ScratchDirectory;

// Upper bound for one command; a call without an answer by then shows up as "no answer" or an
// empty optional.
constexpr std::chrono::seconds WAIT{10};
const std::string BOM = "\xEF\xBB\xBF";

// An answer as readable text: "ok " or "error " and its JSON.
std::string answer_text(const std::optional<shell::Answer>& answer) {
  if (!answer) return "no answer";
  return (answer->is_success() ? "ok " : "error ") + answer->json();
}

// The descriptor that lists the directory may be counted too, but equally in each call, so only
// the difference between two counts has meaning. /proc/self/fd ties this to Linux.
std::size_t open_descriptor_count() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

// No AppState is registered: the command needs none.
class ImportSourceTest : public ::testing::Test {
 protected:
  ImportSourceTest()
      : dialogs_(std::make_shared<ScriptedDialogService>()),
        harness_(shell::HostBuilder().dialogs(dialogs_).command_handler(&dispatch_command)) {}

  // The harness is checked here because a fatal gtest assertion cannot be used in a constructor.
  void SetUp() override { ASSERT_TRUE(harness_.ok()); }

  // The answer has to be queued before the call, since the command takes it from the scripted
  // service while it runs.
  std::string import_choice(DialogChoice choice) {
    dialogs_->queue_answer(std::move(choice));
    return answer_text(harness_.call("import_source", "{}", WAIT));
  }
  std::string import_file(const std::filesystem::path& file) { return import_choice(DialogChoice::local_path(file)); }

  static std::string error_answer(const AppError& error) { return "error " + app_error_json(error); }

  // ordered_json keeps the order name, text, bytes, whereas plain json would sort the keys and put
  // "bytes" first. The size counts bytes, not characters, and dump() throws on invalid UTF-8, so
  // `name` and `text` must be valid here.
  static std::string imported(std::string_view name, std::string_view text) {
    return "ok " + nlohmann::ordered_json{{"name", name}, {"text", text}, {"bytes", text.size()}}.dump();
  }

  // Must stay declared before harness_, whose initializer passes this pointer to the host builder.
  std::shared_ptr<ScriptedDialogService> dialogs_;
  shell::testing::HostHarness harness_;
  ScratchDirectory dir_;
};

TEST_F(ImportSourceTest, ImportsTheWholeTextOfAUtf8FileUpTo64KiB) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // exact_limit.py has 65532 letters, a two-byte character and two line feeds, which is exactly
  // 65536 bytes. The case with a byte-order mark also ends in CR LF, which has to survive
  // unchanged.
  const Case cases[] = {
      {"ascii.py", "def f(x):\n    return x + 1\n"},
      {"empty.py", ""},
      {"exact_limit.py", std::string(65536 - 4, 'a') + "\xC3\xA9\n\n"},
      {"with_bom.py", BOM + "print('\xC3\xA9t\xC3\xA9')\r\n"},
      {"tool.pyw", "import tkinter\n"},
      {"quote\"and\\slash.py", "s = \"\\t\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(import_file(dir_.write(c.name, c.bytes)), imported(c.name, c.bytes));
  }
  const DialogRecord open{DialogKind::open, {{"Python source", {"py", "pyw"}}}, ""};
  // One dialog request per case, each with the same single filter.
  EXPECT_EQ(dialogs_->requests(), std::vector<DialogRecord>(std::size(cases), open));
}

TEST_F(ImportSourceTest, ByteOrderMarkStaysTheFirstCharacterAndIsCounted) {
  const std::string answer = import_file(dir_.write("bom.py", BOM + "x = 1\n"));
  ASSERT_EQ(answer.substr(0, 3), "ok ") << answer;
  const nlohmann::json record = nlohmann::json::parse(answer.substr(3));
  EXPECT_EQ(record["text"].get<std::string>().substr(0, 3), BOM);
  // Three bytes of byte-order mark plus the six of "x = 1\n".
  EXPECT_EQ(record["bytes"], 9);
}

TEST_F(ImportSourceTest, RefusesFilesTooLargeOrNotUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    AppError expected;
  };
  // One byte over the limit is enough for TOO_LARGE. The other cases break UTF-8 in different
  // ways: a lead byte without continuation bytes, a three-byte sequence cut after two, an encoded
  // surrogate (U+D800) and UTF-16 with its mark. The last one passes its length 6 explicitly,
  // because the embedded zero bytes would end a C string early.
  const Case cases[] = {
      {"over_limit.py", std::string(65537, 'a'), import_errors::TOO_LARGE},
      {"latin1.py", "name = 'Jos\xE9 M\xFCller'\n", import_errors::ENCODING},
      {"truncated.py", "x = '\xE2\x82'", import_errors::ENCODING},
      {"surrogate.py", "x = '\xED\xA0\x80'\n", import_errors::ENCODING},
      {"utf16.py", std::string("\xFF\xFEx\0=\0", 6), import_errors::ENCODING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(import_file(dir_.write(c.name, c.bytes)), error_answer(c.expected));
  }
}

TEST_F(ImportSourceTest, FollowsLinksButRefusesWhatIsNotARegularFile) {
  const std::filesystem::path target = dir_.write("target.py", "y = 2\n");
  std::filesystem::create_symlink(target, dir_ / "link.py");
  // The answer carries the name of the link that was picked, not that of its target.
  EXPECT_EQ(import_file(dir_ / "link.py"), imported("link.py", "y = 2\n"));

  std::filesystem::create_directory(dir_ / "folder.py");
  std::filesystem::create_symlink(dir_ / "folder.py", dir_ / "folder_link.py");
  std::filesystem::create_symlink(dir_ / "gone.py", dir_ / "dangling.py");
  struct Case {
    const char* name;
    AppError expected;
  };
  // The check follows links: one to a directory is a wrong type, while a dangling one cannot be
  // examined at all and counts as a read failure.
  for (const Case& c : {Case{"folder.py", import_errors::TYPE}, Case{"folder_link.py", import_errors::TYPE},
                        Case{"dangling.py", import_errors::IO},
                        Case{"missing.py", import_errors::IO}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(import_file(dir_ / c.name), error_answer(c.expected));
  }
  // A character device can be opened and read, yet is not a regular file.
  EXPECT_EQ(import_file("/dev/null"), error_answer(import_errors::TYPE));
}

// Opening a FIFO for reading normally blocks until a writer appears, so the type has to be found
// out without such an open.
TEST_F(ImportSourceTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  const std::filesystem::path fifo = dir_ / "fifo.py";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dialogs_->queue_answer(DialogChoice::local_path(fifo));
  // Called directly instead of through import_choice, because the missing answer itself is needed
  // below.
  const std::optional<shell::Answer> answer = harness_.call("import_source", "{}", WAIT);
  if (!answer) {
    // The body is stuck opening the FIFO for reading; a writer releases it
    // so that the pool can shut down.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // With O_NONBLOCK the open fails at once when no reader is waiting, so the release cannot hang
    // either.
    if (writer >= 0) ::close(writer);
  }
  EXPECT_EQ(answer_text(answer), error_answer(import_errors::TYPE));
}

TEST_F(ImportSourceTest, ANameThatIsNotUtf8IsShownWithReplacementCharacters) {
  // The byte E9 is no valid sequence before "s" or ".", so each of the two becomes U+FFFD, written
  // EF BF BD in UTF-8.
  EXPECT_EQ(import_file(dir_.write("r\xE9sum\xE9.py", "pass\n")), imported("r\xEF\xBF\xBDsum\xEF\xBF\xBD.py", "pass\n"));
}

TEST_F(ImportSourceTest, CancelAndNonLocalChoices) {
  // Cancelling is a success with the value null, not an error.
  EXPECT_EQ(import_choice(DialogChoice::nothing()), "ok null");
  EXPECT_EQ(import_choice(DialogChoice::other_location("https://example.invalid/a.py")),
            error_answer(import_errors::PATH));
  // A relative path is refused like a location that is not a local file.
  EXPECT_EQ(import_choice(DialogChoice::local_path("relative/a.py")), error_answer(import_errors::PATH));
}

TEST_F(ImportSourceTest, EveryAnswerClosesTheFile) {
  // The paths leave the reader at different points: after a full read, at the size check with the
  // file already open (70000 bytes), at the encoding check, and before any open for the missing
  // file and the directory.
  const std::filesystem::path files[] = {
      dir_.write("ok.py", "a = 1\n"), dir_.write("big.py", std::string(70000, 'a')),
      dir_.write("bad.py", "\xFF\n"), dir_ / "missing.py", dir_.path()};
  // Taken after the files are written and the harness is running, so that only the imports can
  // change the count.
  const std::size_t before = open_descriptor_count();
  for (const std::filesystem::path& file : files) (void)import_file(file);
  EXPECT_EQ(open_descriptor_count(), before);
}

TEST_F(ImportSourceTest, RunsWhileAnotherCommandHoldsTheStore) {
  // The engine slot holds an error instead of an engine; the import has to work all the same.
  auto state = std::make_shared<AppState>(EngineSlot(app_errors::RESOURCE_MISSING));
  shell::testing::HostHarness harness(shell::HostBuilder()
                                          .dialogs(dialogs_)
                                          .setup([state](shell::Host& host) { host.state().manage(state); })
                                          .command_handler(&dispatch_command));
  ASSERT_TRUE(harness.ok());
  // `held` lives until the end of the test, so the store is still locked while the import runs.
  auto held = try_lock_store(*state);
  ASSERT_TRUE(held.ok());
  dialogs_->queue_answer(DialogChoice::local_path(dir_.write("a.py", "a = 1\n")));
  EXPECT_EQ(answer_text(harness.call("import_source", "{}", WAIT)), imported("a.py", "a = 1\n"));
}

}  // namespace
}  // namespace tessor
