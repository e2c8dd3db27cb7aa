/*
 * Checks the writer against literal offsets and values instead of the reader. The header, one or
 * more values of each parameter block and the trailer are each compared at their place in the
 * file.
 */
#include "inference/artifact/write_model_artifact.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "inference/artifact/artifact_test_support.hpp"
#include "inference/artifact/schema_fingerprint.hpp"
#include "representation/sha256.hpp"

namespace tessor {
namespace {

using testing::artifact_of;
using testing::sample_model;

// Byte i supplies bits 8 * i and up: 41 0E 00 00 gives 0x0E41 = 3649. `width` must be at most 8,
// and the range must lie inside `file`, as indexing is unchecked.
std::uint64_t le_at(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= std::uint64_t{file[offset + i]} << (8 * i);
  }
  return value;
}

// The byte layout, read back by hand rather than by the reader, so a mistake
// shared by writer and reader cannot hide.
TEST(WriteModelArtifact, ExperimentTenLayoutByteForByte) {
  const CnnModel model = sample_model();
  const auto file = artifact_of(model);
  // Stops the test on a wrong size, so the fixed offsets below stay in bounds.
  ASSERT_EQ(file.size(), 14756u);

  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "TESSORML");
  struct Field {
    std::size_t offset, width;
    std::uint64_t value;
  };
  // With the magic before it and the two 32-byte digests at 56 and 88, this table covers all 128
  // header bytes. The threshold is compared by its bits.
  const Field fields[] = {
      {8, 4, 1},  {12, 4, 1},    {16, 4, 1},     {20, 1, 10},
      {21, 1, 3}, {22, 1, 3},    {23, 1, 1},     {24, 4, 0},
      {28, 4, 3649}, {32, 8, 128}, {40, 8, 14596}, {48, 8, std::bit_cast<std::uint64_t>(0.625)},
      {120, 8, 0},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(le_at(file, f.offset, f.width), f.value) << "offset " << f.offset;
  }
  EXPECT_EQ(0, std::memcmp(file.data() + 56, model.vocabulary_digest.data(), 32));
  EXPECT_EQ(0, std::memcmp(file.data() + 88, schema_fingerprint().data(), 32));

  // Each block at its section offset (file offset 128 + section offset), and
  // one value inside a block to pin the row-major order.
  const std::pair<std::size_t, std::size_t> values[] = {
      {128 + 0, CnnModel::EMBEDDING_OFFSET},
      {128 + 4 * (16 * 1 + 1), CnnModel::embedding_index(1, 1)},
      {128 + 8192, CnnModel::CONV_WEIGHT_OFFSET},
      {128 + 8192 + 4 * (48 * 2 + 3 * 5 + 1), CnnModel::conv_weight_index(2, 5, 1)},
      {128 + 14336, CnnModel::CONV_BIAS_OFFSET},
      {128 + 14464, CnnModel::HEAD_WEIGHT_OFFSET},
      {128 + 14592, CnnModel::HEAD_BIAS_OFFSET},
  };
  for (const auto& [file_offset, index] : values) {
    // For filter 2, channel 5, tap 1 the section offset is 8192 + 4 * 112 = 8640, so the value is
    // read at 8768.
    EXPECT_EQ(le_at(file, file_offset, 4), std::bit_cast<std::uint32_t>(model.parameters[index]))
        << "offset " << file_offset;
  }

  // 14724 is 128 header bytes plus 14596 parameter bytes; the trailer itself is not hashed.
  const auto digest = sha256(std::span<const std::uint8_t>(file.data(), 14724));
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(0, std::memcmp(file.data() + 14724, digest->data(), 32));
}

}  // namespace
}  // namespace tessor
