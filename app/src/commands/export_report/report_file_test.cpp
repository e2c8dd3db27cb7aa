/*
 * Runs write_report_file against real files in a scratch directory and replaces write and fsync
 * through ReportFileCalls to provoke interruptions, short writes and failures. The replacements
 * are plain functions, so they keep their state in globals and in one static flag. A test that
 * uses the counting replacements resets the counter before each run that depends on it.
 */
#include "app/src/commands/export_report/report_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "app/src/commands/import_source/scratch_directory.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

using testing::read_file_bytes;
using testing::ScratchDirectory;

constexpr std::string_view DOCUMENT = "{\n  \"schema_version\": 1\n}";

// Failing system calls for the seam: each fails the n-th write, or fsync.
int g_write_calls = 0;
// Counted from 1; with 0 no call fails, because the counter is incremented before it is compared.
int g_failing_write = 0;

ssize_t write_failing_at_call(int fd, const void* bytes, std::size_t count) {
  if (++g_write_calls == g_failing_write) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, bytes, count);
}
// Zero bytes for a non-empty buffer would loop forever if the writer simply tried again.
ssize_t write_nothing(int, const void*, std::size_t) { return 0; }
int fsync_failing(int) {
  errno = EIO;
  return -1;
}
// At most five bytes per call, and every other call interrupted.
ssize_t write_in_small_pieces(int fd, const void* bytes, std::size_t count) {
  // Odd calls are interrupted. The 25 bytes of DOCUMENT take five pieces and thus ten calls, and
  // the line feed takes calls 11 and 12.
  if (++g_write_calls % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, bytes, count < 5 ? count : 5);
}
int fsync_interrupted_once(int fd) {
  // Stays set for the whole process, so only the very first flush is interrupted.
  static bool interrupted = false;
  if (!interrupted) {
    interrupted = true;
    errno = EINTR;
    return -1;
  }
  return ::fsync(fd);
}

TEST(ReportFile, WritesTheDocumentAndOneLineFeed) {
  ScratchDirectory dir;
  g_write_calls = 0;
  const ReportFileCalls pieces{&write_in_small_pieces, &fsync_interrupted_once};
  for (const ReportFileCalls& calls : {ReportFileCalls{}, pieces}) {
    // Each run needs its own name, since the writer refuses a path that exists.
    const std::filesystem::path file = dir / (calls.write ? "pieces.json" : "plain.json");
    ASSERT_TRUE(write_report_file(file, DOCUMENT, calls).ok());
    EXPECT_EQ(read_file_bytes(file), std::string(DOCUMENT) + "\n");
  }
}

TEST(ReportFile, AFailedWriteOrFlushAnswersIncompleteAndLeavesThePartialFile) {
  struct Case {
    const char* name;
    ReportFileCalls calls;
    int failing_write;
    std::string left_behind;
  };
  // The document and the line feed go out in separate writes, so failing call 2 leaves the
  // document without its line feed. The flush comes after both, so its failure leaves the full
  // contents.
  const Case cases[] = {
      {"document write fails", {&write_failing_at_call, nullptr}, 1, ""},
      {"line feed write fails", {&write_failing_at_call, nullptr}, 2, std::string(DOCUMENT)},
      {"write makes no progress", {&write_nothing, nullptr}, 0, ""},
      {"flush fails", {nullptr, &fsync_failing}, 0, std::string(DOCUMENT) + "\n"},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_write_calls = 0;
    g_failing_write = c.failing_write;
    const std::filesystem::path file = dir / (std::string(c.name) + ".json");
    auto written = write_report_file(file, DOCUMENT, c.calls);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), export_errors::INCOMPLETE);
    // read_file_bytes also returns an empty string for a missing file, which would pass for the
    // cases that expect "".
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(read_file_bytes(file), c.left_behind);
  }
}

TEST(ReportFile, NeverFollowsOrReplacesAnExistingEntry) {
  ScratchDirectory dir;
  const std::filesystem::path target = dir.write("target.json", "original");
  const std::filesystem::path missing = dir / "missing.json";
  std::filesystem::create_symlink(target, dir / "link.json");
  std::filesystem::create_symlink(missing, dir / "dangling.json");
  std::filesystem::create_directory(dir / "folder.json");
  // The links are refused whether their target exists or not, and a directory gives the same
  // answer as a file.
  for (const char* name : {"target.json", "link.json", "dangling.json", "folder.json"}) {
    SCOPED_TRACE(name);
    auto written = write_report_file(dir / name, DOCUMENT);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), export_errors::EXISTS);
  }
  EXPECT_EQ(read_file_bytes(target), "original");
  EXPECT_FALSE(std::filesystem::exists(missing));  // the dangling link's target was not created
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.json"));
}

}  // namespace
}  // namespace tessor
