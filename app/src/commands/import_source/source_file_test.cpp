/*
 * Checks the file-name rule and the size decision of the source reader. The name test feeds
 * literal paths to source_file_name without touching the disk. The read test writes real files in
 * a scratch directory and uses the before_read hook to lengthen each one after its metadata has
 * been checked, so the outcome depends on the bytes actually read.
 */
#include "app/src/commands/import_source/source_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/src/commands/import_source/scratch_directory.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

using testing::ScratchDirectory;

TEST(SourceFileName, IsTheLastComponentOrTheFallback) {
  struct Case {
    std::string path;
    std::string name;
  };
  const Case cases[] = {
      {"/home/user/project/main.py", "main.py"},
      {"/home/user/tool.pyw", "tool.pyw"},
      {"/home/user//main.py/", "main.py"},
      {"/home/user/main.py/.", "main.py"},
      {"/home/user/caf\xE9.py", "caf\xEF\xBF\xBD.py"},  // Latin-1 byte in the name
      {"/home/user/\xF0\x9F\x90\x8D.py", "\xF0\x9F\x90\x8D.py"},
      {"/", "source.py"},
      {"", "source.py"},
      {"/home/user/..", "source.py"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(source_file_name(c.path), c.name) << c.path;
  }
}

// The stream closes when this function returns, so the added bytes are written out before the hook
// ends and the read begins.
void append(const std::filesystem::path& file, std::size_t count) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << std::string(count, '#');
}

// The file changes between the length check and the read; what the read
// finds decides.
TEST(ReadSourceFile, AFileThatGrowsAfterTheLengthCheckIsJudgedByWhatIsRead) {
  struct Case {
    const char* name;
    std::size_t initial;
    std::size_t appended;
    bool imports;
  };
  // 65536 + 1 = 65537 bytes is just too large, while 65000 + 536 = 65536 lands exactly on the
  // limit and still imports.
  const Case cases[] = {
      {"grows to one byte over", 65536, 1, false},
      {"grows far over", 10, 200000, false},
      {"grows up to the limit", 65000, 536, true},
  };
  ScratchDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The original bytes are 'x' and the added ones '#', so the text comparison shows that both
    // parts arrived in order.
    const std::filesystem::path file = dir.write(std::string(c.name) + ".py", std::string(c.initial, 'x'));
    SourceReadHooks hooks;
    hooks.before_read = [&] { append(file, c.appended); };
    auto source = read_source_file(file, hooks);
    if (c.imports) {
      ASSERT_TRUE(source.ok());
      EXPECT_EQ(source.value().bytes, c.initial + c.appended);
      EXPECT_EQ(source.value().text, std::string(c.initial, 'x') + std::string(c.appended, '#'));
    } else {
      ASSERT_FALSE(source.ok());
      EXPECT_EQ(source.error(), import_errors::TOO_LARGE);
    }
  }
}

}  // namespace
}  // namespace tessor
