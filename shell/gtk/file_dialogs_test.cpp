// The file dialogs as the commands use them: called from a pool thread,
// shown on the GTK main loop (this test's thread), answered by the user.
// Needs an X display; run under xvfb-run.

#include "shell/gtk/file_dialogs.hpp"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace shell::gtk {
namespace {

using namespace std::chrono_literals;

// Runs the main loop until a file chooser window is shown.
GtkFileChooserDialog* wait_for_chooser(std::chrono::milliseconds timeout = 10s) {
  // A steady clock keeps the deadline unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Handles whatever is ready without blocking; the dialog request posted by the pool thread is
    // run here.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    GList* windows = gtk_window_list_toplevels();
    GtkFileChooserDialog* found = nullptr;
    for (GList* it = windows; it != nullptr; it = it->next) {
      // Hidden choosers are passed over, so a returned dialog is one that has really been shown.
      if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
        found = GTK_FILE_CHOOSER_DIALOG(it->data);
      }
    }
    // Frees only the list; the windows in it belong to GTK.
    g_list_free(windows);
    if (found != nullptr) return found;
    std::this_thread::sleep_for(5ms);
  }
  return nullptr;
}

// Runs the main loop until the pool thread's call has answered.
DialogChoice wait_for_answer(std::future<DialogChoice>& answer) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The one-millisecond wait also serves as the pause between rounds. The loop has to keep
  // turning, because the dialog's response is handled on this thread.
  while (answer.wait_for(1ms) != std::future_status::ready) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // Reports a failure and returns instead of calling get(), which would block this thread for
    // good if no answer came.
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the dialog call did not answer";
      return DialogChoice::nothing();
    }
  }
  return answer.get();
}

struct FilterFacts {
  std::string name;
  std::string patterns;  // the filter as GTK describes it
};

std::vector<FilterFacts> filters_of(GtkFileChooser* chooser) {
  std::vector<FilterFacts> facts;
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* it = filters; it != nullptr; it = it->next) {
    GtkFileFilter* filter = GTK_FILE_FILTER(it->data);
    // GTK 3 offers no getter for a filter's patterns, so the filter is serialized and its printed
    // form is searched for them.
    GVariant* described = gtk_file_filter_to_gvariant(filter);
    char* text = g_variant_print(described, FALSE);
    facts.push_back({gtk_file_filter_get_name(filter), text});
    g_free(text);
    g_variant_unref(described);
  }
  // The list is the caller's to free, but the filters stay with the chooser.
  g_slist_free(filters);
  return facts;
}

TEST(FileDialogs, OpenShowsTheFilterAndCancelAnswersNothing) {
  const auto dialogs = FileDialogs::create();
  OpenDialogRequest request;
  request.add_filter("Python source", {"py", "pyw"});
  // The call blocks until answered, so it needs a thread of its own while this one runs the loop.
  // The lambda captures by reference; the future is declared last and thus destroyed first, and
  // its destructor waits for the thread, so the captured objects outlive the call.
  auto answer = std::async(std::launch::async, [&] { return dialogs->show_open(request); });
  GtkFileChooserDialog* chooser = wait_for_chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_OPEN);
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
  const std::vector<FilterFacts> filters = filters_of(GTK_FILE_CHOOSER(chooser));
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].name, "Python source");
  // The closing quote marks the end of the pattern. Without it, this search would also succeed on
  // the pyw pattern, `*.[pP][yY][wW]`, and prove nothing about py.
  EXPECT_NE(filters[0].patterns.find("*.[pP][yY]'"), std::string::npos) << filters[0].patterns;
  EXPECT_NE(filters[0].patterns.find("*.[pP][yY][wW]'"), std::string::npos) << filters[0].patterns;
  // Emits the response a click on Cancel would, so the production signal handler runs.
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(wait_for_answer(answer), DialogChoice::nothing());
}

TEST(FileDialogs, SaveProposesTheNameAndAnswersTheChosenLocalPath) {
  const auto dialogs = FileDialogs::create();
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  SaveDialogRequest request;
  request.add_filter("JSON report", {"json"}).set_file_name("tessor-analysis.json");
  auto answer = std::async(std::launch::async, [&] { return dialogs->show_save(request); });
  GtkFileChooserDialog* chooser = wait_for_chooser();
  ASSERT_NE(chooser, nullptr);
  GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser);
  EXPECT_EQ(gtk_file_chooser_get_action(file_chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  char* proposed = gtk_file_chooser_get_current_name(file_chooser);
  EXPECT_STREQ(proposed, "tessor-analysis.json");
  g_free(proposed);
  // The command itself refuses an existing file with its own message.
  EXPECT_FALSE(gtk_file_chooser_get_do_overwrite_confirmation(file_chooser));
  ASSERT_EQ(filters_of(file_chooser).size(), 1u);
  EXPECT_EQ(filters_of(file_chooser)[0].name, "JSON report");
  gtk_file_chooser_set_current_folder(file_chooser, folder.c_str());
  // The chooser loads a folder asynchronously; pending events are worked off so the new folder is
  // in place before the dialog is accepted.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  const DialogChoice choice = wait_for_answer(answer);
  // The kind is asserted before the path is read, so a wrong kind stops the test here.
  ASSERT_EQ(choice.kind(), DialogChoice::Kind::local_path);
  EXPECT_EQ(choice.to_local_path(), folder / "tessor-analysis.json");
}

TEST(FileDialogs, CloseAnswersWaitingAndLaterCallsWithNothing) {
  const auto dialogs = FileDialogs::create();
  auto waiting = std::async(std::launch::async, [&] { return dialogs->show_open(OpenDialogRequest{}); });
  GtkFileChooserDialog* chooser = wait_for_chooser();
  ASSERT_NE(chooser, nullptr);
  dialogs->close();
  // The main loop is deliberately not run here: the answer has to come from close() itself, not
  // from a dialog response.
  EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), DialogChoice::nothing());
  // No dialog is posted once closed: the call answers without the loop.
  auto later = std::async(std::launch::async, [&] { return dialogs->show_save(SaveDialogRequest{}); });
  EXPECT_EQ(later.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(later.get(), DialogChoice::nothing());
  // close() releases the callers but leaves the dialog on screen, so the test removes the window
  // itself.
  gtk_widget_destroy(GTK_WIDGET(chooser));
}

TEST(FileDialogs, OnlyFileLocationsAreLocalPaths) {
  // The URI's %20 must come back as a real space, because a local path is not percent-encoded.
  GFile* local = g_file_new_for_uri("file:///tmp/dir%20x/source.py");
  EXPECT_EQ(choice_for_file(local), DialogChoice::local_path("/tmp/dir x/source.py"));
  g_object_unref(local);
  // Creating a GFile does no I/O, so the host need not exist; the URI is expected back unchanged.
  GFile* remote = g_file_new_for_uri("sftp://host/home/source.py");
  EXPECT_EQ(choice_for_file(remote), DialogChoice::other_location("sftp://host/home/source.py"));
  g_object_unref(remote);
  EXPECT_EQ(choice_for_file(nullptr), DialogChoice::nothing());
}

TEST(FileDialogs, ExtensionPatternsMatchEitherCase) {
  // Letters become two-case sets, while digits and inner dots stay as they are: "7z" gives
  // `*.7[zZ]`. The last case checks that glob characters are escaped.
  const struct {
    std::string_view extension;
    std::string_view pattern;
  } cases[] = {{"py", "*.[pP][yY]"}, {"json", "*.[jJ][sS][oO][nN]"}, {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
               {"7z", "*.7[zZ]"},    {"a*[", "*.[aA]\\*\\["}};
  for (const auto& c : cases) EXPECT_EQ(extension_pattern(c.extension), c.pattern) << c.extension;
}

}  // namespace
}  // namespace shell::gtk

// Exit status 77 tells CTest that no display could be opened.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Unlike gtk_init, this form returns false when there is no display instead of ending the
  // process, which leaves the exit status to this function.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display: skipping the file dialog tests\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
