/*
 * Checks how a dialog's answer converts to a path, and how the scripted dialogs used by tests
 * behave. Answers are queued ahead or while a dialog waits, and the requests are recorded for
 * comparison.
 */
#include "shell/host/dialog_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "shell/host/testing/scripted_dialog_service.hpp"

namespace shell {
namespace {

using namespace std::chrono_literals;
using testing::DialogKind;
using testing::DialogRecord;
using testing::ScriptedDialogService;

TEST(DialogChoice, OnlyAnAbsoluteLocalPathConvertsToALocalPath) {
  EXPECT_FALSE(DialogChoice::nothing().chosen());
  EXPECT_EQ(DialogChoice::nothing().to_local_path(), std::nullopt);

  const DialogChoice local = DialogChoice::local_path("/home/user/a.py");
  EXPECT_TRUE(local.chosen());
  EXPECT_EQ(local.kind(), DialogChoice::Kind::local_path);
  EXPECT_EQ(local.to_local_path(), std::filesystem::path("/home/user/a.py"));

  const DialogChoice remote = DialogChoice::other_location("sftp://host/a.py");
  EXPECT_TRUE(remote.chosen());
  EXPECT_EQ(remote.to_local_path(), std::nullopt);
  EXPECT_EQ(remote.location(), "sftp://host/a.py");

  // Both are still local choices by kind; it is the conversion that turns down a relative or empty
  // path.
  EXPECT_EQ(DialogChoice::local_path("a.py").to_local_path(), std::nullopt);
  EXPECT_EQ(DialogChoice::local_path("").to_local_path(), std::nullopt);
}

TEST(ScriptedDialogs, AnswerInOrderAndRecordWhatWasAsked) {
  ScriptedDialogService dialogs;
  dialogs.queue_answer(DialogChoice::local_path("/tmp/in.txt"));
  dialogs.queue_answer(DialogChoice::other_location("smb://share/out.json"));

  OpenDialogRequest open;
  open.add_filter("Text document", {"txt", "text"});
  SaveDialogRequest save;
  save.add_filter("Data file", {"json"}).set_file_name("export.json");

  EXPECT_EQ(dialogs.show_open(open), DialogChoice::local_path("/tmp/in.txt"));
  EXPECT_EQ(dialogs.show_save(save), DialogChoice::other_location("smb://share/out.json"));
  // The third request finds the queue empty, so it gets no choice and is the one counted as
  // unscripted, yet it is recorded like the others.
  EXPECT_EQ(dialogs.show_open(open), DialogChoice::nothing());  // nothing left to answer
  EXPECT_EQ(dialogs.unscripted(), 1u);

  const std::vector<DialogRecord> expected = {
      {DialogKind::open, {{"Text document", {"txt", "text"}}}, ""},
      {DialogKind::save, {{"Data file", {"json"}}}, "export.json"},
      {DialogKind::open, {{"Text document", {"txt", "text"}}}, ""},
  };
  EXPECT_EQ(dialogs.requests(), expected);
}

TEST(ScriptedDialogs, AWaitingDialogBlocksUntilTheTestAnswers) {
  ScriptedDialogService dialogs(ScriptedDialogService::WhenUnscripted::wait);
  // The async policy forces a second thread. A deferred call would start only at get(), and no
  // request would ever arrive to wait for.
  auto shown = std::async(std::launch::async, [&] { return dialogs.show_save(SaveDialogRequest{}); });
  ASSERT_TRUE(dialogs.wait_for_requests(1, 10s));
  EXPECT_EQ(shown.wait_for(20ms), std::future_status::timeout);  // still open
  dialogs.queue_answer(DialogChoice::local_path("/tmp/out.json"));
  EXPECT_EQ(shown.get(), DialogChoice::local_path("/tmp/out.json"));

  auto closed = std::async(std::launch::async, [&] { return dialogs.show_open(OpenDialogRequest{}); });
  // The count runs over the service's whole life, so the second dialog is awaited as 2.
  ASSERT_TRUE(dialogs.wait_for_requests(2, 10s));
  // Closing releases the waiting dialog with no choice; without it get() would block.
  dialogs.close();
  EXPECT_EQ(closed.get(), DialogChoice::nothing());
}

}  // namespace
}  // namespace shell
