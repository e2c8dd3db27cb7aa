#pragma once
// Builders of artifact files for tests: a deterministic model, its file, and
// edits of the header or bytes followed by a fresh trailer.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/model_error.hpp"
#include "inference/artifact/artifact_header.hpp"
#include "inference/artifact/cnn_model.hpp"
#include "inference/artifact/write_model_artifact.hpp"

namespace tessor::testing {

// Result reaches its sides through std::get_if, which GCC cannot prove
// non-null after an ok() check (-Wnull-dereference). Call these only after
// asserting which side is held.
template <class R>
const auto& error_of(const R& result) {
  const auto* error = &result.error();
  if (error == nullptr) __builtin_unreachable();
  return *error;
}

template <class R>
const auto& value_of(const R& result) {
  const auto* value = &result.value();
  if (value == nullptr) __builtin_unreachable();
  return *value;
}

// Finite, distinct, sign-mixed values; embedding row 0 zero as the format wants.
inline CnnModel sample_model() {
  CnnModel model;
  model.threshold = 0.625;
  for (std::size_t i = 0; i < model.vocabulary_digest.size(); ++i) {
    model.vocabulary_digest[i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  for (std::size_t i = 0; i < CnnModel::PARAMETER_COUNT; ++i) {
    const float magnitude = static_cast<float>(i % 97) / 64.0f + 1.0f / 1024.0f;
    model.parameters[i] = (i % 3 == 0) ? -magnitude : magnitude;
  }
  for (std::size_t d = 0; d < CnnModel::EMBEDDING_WIDTH; ++d) {
    model.parameters[CnnModel::embedding_index(0, d)] = 0.0f;
  }
  return model;
}

inline std::vector<std::uint8_t> artifact_of(const CnnModel& model) {
  auto file = write_model_artifact(model);
  EXPECT_TRUE(file.has_value());
  return file.value_or(std::vector<std::uint8_t>{});
}

inline std::vector<std::uint8_t> sealed(const ArtifactHeader& header, std::span<const std::uint8_t> section) {
  auto file = seal_model_artifact(header, section);
  EXPECT_TRUE(file.has_value());
  return file.value_or(std::vector<std::uint8_t>{});
}

// A well-formed artifact of any experiment, with a zero parameter section.
inline std::vector<std::uint8_t> zero_artifact(const ArtifactHeader& header) {
  std::vector<std::uint8_t> section(header.parameter_bytes, 0);
  return sealed(header, section);
}

inline ArtifactHeader header_of(std::span<const std::uint8_t> file) {
  return decode_artifact_header(file.first<ARTIFACT_HEADER_BYTES>());
}

// The file with its header rewritten by `edit` and its trailer recomputed.
inline std::vector<std::uint8_t> with_header(std::vector<std::uint8_t> file,
                                             const std::function<void(ArtifactHeader&)>& edit) {
  ArtifactHeader header = header_of(file);
  edit(header);
  encode_artifact_header(header, std::span<std::uint8_t, ARTIFACT_HEADER_BYTES>(file.data(), ARTIFACT_HEADER_BYTES));
  EXPECT_TRUE(reseal_model_artifact(file));
  return file;
}

inline std::string describe(const ModelError& e) {
  std::string text = "reason " + std::to_string(static_cast<int>(e.reason())) + " (" + std::to_string(e.first()) +
                     ", " + std::to_string(e.second()) + ", " + std::to_string(e.third()) + ")";
  if (e.value_bits()) {
    text += " bits " + std::to_string(*e.value_bits());
  }
  if (e.io_error()) {
    text += " io kind " + std::to_string(static_cast<int>(e.io_error()->kind())) + " errno " +
            std::to_string(e.io_error()->error_number()) + " '" + std::string(e.io_error()->message()) + "'";
  }
  return text;
}

inline ::testing::AssertionResult same_error(const ModelError& actual, const ModelError& expected) {
  if (actual.same_as(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << describe(actual) << ", want " << describe(expected);
}

}  // namespace tessor::testing
