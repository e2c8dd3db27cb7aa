// The framed records that carry every training source: a damaged stream must
// be reported, never read as a shorter source or a clean end.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame_io.hpp"

namespace tessor::model_tool {
namespace {

std::FILE* stream_of(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

std::string record(const std::string& payload) {
  std::string out(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<char>((payload.size() >> (8 * i)) & 0xff);
  return out + payload;
}

TEST(FrameIo, ReadsRecordsOfAnyBytesThenTheCleanEnd) {
  std::FILE* in = stream_of(record(std::string("a\0\nb", 4)) + record("") + record("def f(): pass\n"));
  std::string out;
  ASSERT_EQ(read_frame(in, out, 100), FrameStatus::Record);
  EXPECT_EQ(out, std::string("a\0\nb", 4));
  ASSERT_EQ(read_frame(in, out, 100), FrameStatus::Record);
  EXPECT_EQ(out, "");
  ASSERT_EQ(read_frame(in, out, 100), FrameStatus::Record);
  EXPECT_EQ(out, "def f(): pass\n");
  EXPECT_EQ(read_frame(in, out, 100), FrameStatus::End);
  std::fclose(in);
}

TEST(FrameIo, DamagedStreamsAreBroken) {
  const std::string cases[] = {
      std::string("\x05\x00", 2),   // ends inside the length
      record("hello").substr(0, 7),  // ends inside the payload
      record(std::string(101, 'x')),  // above the cap
  };
  for (const std::string& bytes : cases) {
    std::FILE* in = stream_of(bytes);
    std::string out;
    EXPECT_EQ(read_frame(in, out, 100), FrameStatus::Broken) << bytes.size() << " bytes";
    std::fclose(in);
  }
}

}  // namespace
}  // namespace tessor::model_tool
