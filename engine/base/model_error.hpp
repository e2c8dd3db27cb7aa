/*
 * Carries a reason together with up to three numbers, an optional bit pattern and an optional I/O
 * error. Named factories fill the slots through one private constructor, and readers get them back
 * by position through first(), second() and third(), so a slot has meaning only once reason() is
 * known. Instances move but do not copy; same_as stands in for an equality operator.
 */
#pragma once
// Why an artifact could not be loaded (kind ENGINE_ARTIFACT) or the model could
// not be executed (kind ENGINE_INFERENCE). Each reason fills the value slots
// its factory names; the rest stay 0.

#include <cstdint>
#include <optional>
#include <utility>

#include "base/platform_io_error.hpp"

namespace tessor {

class ModelError {
 public:
  // The numbering is implicit, so inserting a reason in the middle renumbers those after it.
  enum class Reason : std::uint8_t {
    unsupported_model_family,
    non_finite_parameter,
    non_finite_value,
    invalid_probability,
    invalid_threshold,
    sequence_vocabulary_mismatch,
    nonzero_padding_embedding,
    bad_magic,
    unsupported_format_version,
    invalid_header_field,
    unsupported_element_type,
    truncated,
    trailing_data,
    digest_mismatch,
    length_overflow,
    limit_exceeded,
    allocation_failed,
    io_failure,
  };

  // Stages of the model's computation that can produce a non-finite value.
  static constexpr std::uint8_t STAGE_ENCODER = 10;
  static constexpr std::uint8_t STAGE_FEATURE_DIFFERENCE = 12;
  static constexpr std::uint8_t STAGE_LOGIT = 13;

  static ModelError unsupported_model_family(std::uint64_t family) { return ModelError{Reason::unsupported_model_family, family}; }
  static ModelError non_finite_parameter(std::uint64_t tensor_id, std::uint64_t index,
                                         std::optional<std::uint32_t> value_bits = std::nullopt) {
    // The bits are kept as an integer, so same_as can match them exactly; a NaN held as a float
    // would never equal itself. An absent value also stays distinct from bits that are all zero.
    ModelError e{Reason::non_finite_parameter, tensor_id, index};
    e.value_bits_ = value_bits;
    return e;
  }
  // The stage is one of the STAGE_ constants, widened from a byte to the 64-bit slot: a bad logit
  // at index 0 gives first() = 13 and second() = 0.
  static ModelError non_finite_value(std::uint64_t stage, std::uint64_t index) {
    return ModelError{Reason::non_finite_value, stage, index};
  }
  static ModelError invalid_probability() { return ModelError{Reason::invalid_probability}; }
  static ModelError invalid_threshold() { return ModelError{Reason::invalid_threshold}; }
  static ModelError sequence_vocabulary_mismatch() { return ModelError{Reason::sequence_vocabulary_mismatch}; }
  static ModelError nonzero_padding_embedding(std::uint64_t column) {
    return ModelError{Reason::nonzero_padding_embedding, column};
  }
  static ModelError bad_magic() { return ModelError{Reason::bad_magic}; }
  static ModelError unsupported_format_version(std::uint64_t found) {
    return ModelError{Reason::unsupported_format_version, found};
  }
  static ModelError invalid_header_field(std::uint64_t field_code) { return ModelError{Reason::invalid_header_field, field_code}; }
  static ModelError unsupported_element_type(std::uint64_t byte) { return ModelError{Reason::unsupported_element_type, byte}; }
  static ModelError truncated(std::uint64_t offset, std::uint64_t needed, std::uint64_t available) {
    // Read back as first() = offset, second() = needed and third() = available.
    return ModelError{Reason::truncated, offset, needed, available};
  }
  static ModelError trailing_data(std::uint64_t count) { return ModelError{Reason::trailing_data, count}; }
  static ModelError digest_mismatch() { return ModelError{Reason::digest_mismatch}; }
  static ModelError length_overflow() { return ModelError{Reason::length_overflow}; }
  // quantity: 0 artifact bytes, 2 parameters.
  static ModelError limit_exceeded(std::uint64_t quantity, std::uint64_t limit, std::uint64_t value) {
    // The limit comes before the value, the reverse of SourceValidationError::too_large. For
    // example, limit_exceeded(2, 100, 101) gives second() = 100 as the limit and third() = 101 as
    // the value found.
    return ModelError{Reason::limit_exceeded, quantity, limit, value};
  }
  static ModelError allocation_failed(std::uint64_t size, std::uint64_t alignment) {
    return ModelError{Reason::allocation_failed, size, alignment};
  }
  static ModelError io_failure(PlatformIoError io) {
    ModelError e{Reason::io_failure};
    // Built in place by a move, since PlatformIoError cannot be copied.
    e.io_.emplace(std::move(io));
    return e;
  }

  // Moving leaves the source's reason and numbers as they were, and its optional I/O error still
  // engaged, so a moved-from error does not look empty.
  ModelError(ModelError&&) noexcept = default;
  ModelError& operator=(ModelError&&) noexcept = default;
  ModelError(const ModelError&) = delete;
  ModelError& operator=(const ModelError&) = delete;

  // Read this before the slots: a 0 in first() may be a real index or simply a slot that the
  // reason does not use.
  Reason reason() const noexcept { return reason_; }
  // The reason's values in the order the factories take them.
  std::uint64_t first() const noexcept { return first_; }
  std::uint64_t second() const noexcept { return second_; }
  std::uint64_t third() const noexcept { return third_; }
  const std::optional<std::uint32_t>& value_bits() const noexcept { return value_bits_; }
  // Engaged for io_failure alone, as no other factory sets it.
  const std::optional<PlatformIoError>& io_error() const noexcept { return io_; }

  // Compares reasons and values; an owned I/O error compares by kind and errno.
  bool same_as(const ModelError& other) const noexcept;

 private:
  // The zero defaults give unused slots a fixed value, so same_as can compare all three without
  // knowing the reason.
  explicit ModelError(Reason reason, std::uint64_t first = 0, std::uint64_t second = 0, std::uint64_t third = 0) noexcept
      : reason_(reason), first_(first), second_(second), third_(third) {}

  Reason reason_;
  std::uint64_t first_;
  std::uint64_t second_;
  std::uint64_t third_;
  std::optional<std::uint32_t> value_bits_;
  std::optional<PlatformIoError> io_;
};

inline bool ModelError::same_as(const ModelError& other) const noexcept {
  // Also requires both sides to have an I/O error or both to lack one; the last line relies on
  // this when it dereferences other.io_ after testing its own.
  if (reason_ != other.reason_ || first_ != other.first_ || second_ != other.second_ || third_ != other.third_ ||
      value_bits_ != other.value_bits_ || io_.has_value() != other.io_.has_value()) {
    return false;
  }
  // The message is left out, so two synthetic failures of the same kind match even if their texts
  // differ. A synthetic Other and one from EIO do not match, because their error numbers are 0 and
  // EIO.
  return !io_ || (io_->kind() == other.io_->kind() && io_->error_number() == other.io_->error_number());
}

}  // namespace tessor
