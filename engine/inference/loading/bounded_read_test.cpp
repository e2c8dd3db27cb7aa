/*
 * Runs bounded_read against a scripted source and checks both sides of the exchange: the sizes it
 * requests and the outcome it returns. Each table row gives a limit, the scripted steps, the
 * expected requests and one expected outcome. ScriptedSource logs every request and fills spans
 * from a position-dependent pattern, so lost, repeated or reordered bytes show up in the final
 * comparison.
 */
#include "inference/loading/bounded_read.hpp"

#include "inference/artifact/artifact_test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tessor {
namespace {

// Replays a script of reads: a step either fills the caller's span (as far as
// it reaches) and reports `count`, or fails with `error`. Past the script it
// reports the end.
class ScriptedSource final : public ByteSource {
 public:
  struct Step {
    std::size_t count = 0;
    int error = 0;
  };

  explicit ScriptedSource(std::vector<Step> steps) : steps_(std::move(steps)) {}

  Result<std::size_t, PlatformIoError> read(std::span<std::uint8_t> into) noexcept override {
    // Logged before the script is consulted, so failed reads and the final end-of-source read
    // count as requests too.
    asked.push_back(into.size());
    if (next_ == steps_.size()) {
      return std::size_t{0};
    }
    // An error step is consumed as well, so a repeated read meets the next step instead of failing
    // forever.
    const Step step = steps_[next_++];
    if (step.error != 0) {
      return fail(PlatformIoError::from_errno(step.error));
    }
    // The second bound keeps writes inside the span when a step claims more than was asked, while
    // the return below still reports the full claim.
    for (std::size_t i = 0; i < step.count && i < into.size(); ++i) {
      into[i] = pattern(produced_++);
    }
    return step.count;
  }

  // The i / 251 term breaks the 256-byte period of i * 7: pattern(0) is 0 but pattern(256) is 1793
  // mod 256 = 1.
  static std::uint8_t pattern(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + i / 251); }

  std::vector<std::size_t> asked;

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::size_t produced_ = 0;
};

using Step = ScriptedSource::Step;

struct Case {
  const char* name;
  std::uint64_t limit;
  std::vector<Step> steps;
  // For limit 20000 and reads of 8192 and 6564, the room left is 5244, so the last request is
  // 5245.
  std::vector<std::size_t> asked;  // the requests the loop must make
  // Exactly one outcome:
  std::optional<std::size_t> bytes = std::nullopt;
  std::optional<ReadLimitExceeded> too_large = std::nullopt;
  // Must be set when bytes and too_large are both empty, since the last branch of the test
  // dereferences it.
  std::optional<IoErrorKind> io_kind = std::nullopt;
  int io_errno = 0;
};

TEST(BoundedRead, ReadsChunksWithOneByteProbeAndHandlesEveryReadOutcome) {
  const Case cases[] = {
      {"empty source", 100, {}, {101}, 0},
      {"exactly the limit", 10, {{10}}, {11, 1}, 10},
      {"one byte over on the first read", 10, {{11}}, {11}, std::nullopt, ReadLimitExceeded{10, 11}},
      {"over across two reads counts the sum", 10, {{5}, {6}}, {11, 6}, std::nullopt, ReadLimitExceeded{10, 11}},
      {"chunks of at most 8192", 20000, {{8192}, {6564}}, {8192, 8192, 5245}, 14756},
      {"short reads keep going", 20000, {{1}, {3000}, {2}}, {8192, 8192, 8192, 8192}, 3003},
      {"interrupted read is repeated", 100, {{5}, {0, EINTR}, {0, EINTR}, {5}}, {101, 96, 96, 96, 91}, 10},
      {"broken pipe ends the source", 100, {{5}, {0, EPIPE}, {7}}, {101, 96}, 5},
      {"other failure keeps its errno", 100, {{5}, {0, EIO}}, {101, 96}, std::nullopt, std::nullopt,
       IoErrorKind::Other, EIO},
      {"8193 of 8192 is an invalid count", 1048576, {{8193}}, {8192}, std::nullopt, std::nullopt,
       IoErrorKind::InvalidData, 0},
      {"over-count is found before the limit", 3, {{5}}, {4}, std::nullopt, std::nullopt, IoErrorKind::InvalidData,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSource source(c.steps);
    auto result = bounded_read(source, c.limit);
    // Checked for failures as well as successes; in the broken pipe row it shows that the third
    // step is never requested.
    EXPECT_EQ(source.asked, c.asked);
    if (c.bytes) {
      ASSERT_TRUE(result.ok());
      const std::vector<std::uint8_t>& bytes = testing::value_of(result);
      ASSERT_EQ(bytes.size(), *c.bytes);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], ScriptedSource::pattern(i)) << "byte " << i;
      }
      continue;
    }
    ASSERT_FALSE(result.ok());
    if (c.too_large) {
      const auto* over = std::get_if<ReadLimitExceeded>(&testing::error_of(result));
      ASSERT_NE(over, nullptr);
      EXPECT_EQ(*over, *c.too_large);
    } else {
      const auto* io = std::get_if<PlatformIoError>(&testing::error_of(result));
      ASSERT_NE(io, nullptr);
      EXPECT_EQ(io->kind(), *c.io_kind);
      EXPECT_EQ(io->error_number(), c.io_errno);
      if (*c.io_kind == IoErrorKind::InvalidData) {
        EXPECT_EQ(io->message(), "reader returned an invalid byte count");
      }
    }
  }
}

}  // namespace
}  // namespace tessor
