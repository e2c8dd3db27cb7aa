/*
 * Gathers failures from configuration, source checks, artifacts, vocabulary, representation,
 * inference and allocation into one movable value. An error starts in a static factory, which
 * fixes the kind and the matching variant alternative together; the private constructor keeps
 * other pairings out. A receiver reads kind() first and then asks detail_as for the type that
 * belongs to it, since the type alone does not always identify the kind.
 */
#pragma once
// EngineError: the one failure value of every engine operation. A kind number
// 0..12 (the application's tables are indexed by it) and that kind's detail.
// The engine names no kind: the codes shown for them are the application's.
// Move-only: the details that hold a platform I/O error own it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "base/configuration_error.hpp"
#include "base/model_error.hpp"
#include "base/platform_io_error.hpp"
#include "base/representation_error.hpp"
#include "base/source_validation_error.hpp"
#include "base/vocabulary_failure.hpp"

namespace tessor {

// Values are written out so that moving a line cannot renumber a kind. MissingVocabulary,
// UnexpectedVocabulary and VocabularyMismatch carry std::monostate, and Artifact and Inference
// share ModelError.
enum class EngineErrorKind : std::uint8_t {
  Configuration = 0,
  SourceValidation = 1,
  Artifact = 2,
  ExperimentMismatch = 3,
  MissingVocabulary = 4,
  UnexpectedVocabulary = 5,
  VocabularyIo = 6,
  VocabularyTooLarge = 7,
  Vocabulary = 8,
  VocabularyMismatch = 9,
  Representation = 10,
  Inference = 11,
  Allocation = 12,
};

// One more than the last kind, Allocation = 12. It is not derived from the enum, so a new kind has
// to raise it too.
inline constexpr std::size_t ENGINE_ERROR_KIND_COUNT = 13;

struct ExperimentMismatch {
  std::uint8_t manifest_experiment;
  std::uint8_t model_experiment;
  friend bool operator==(const ExperimentMismatch&, const ExperimentMismatch&) = default;
};

struct AllocationRequest {
  std::uint64_t size;
  std::uint64_t alignment;
  friend bool operator==(const AllocationRequest&, const AllocationRequest&) = default;
};

// Records the limit alone, not the size that was found.
struct VocabularyLimit {
  std::uint64_t limit;
  friend bool operator==(const VocabularyLimit&, const VocabularyLimit&) = default;
};

class EngineError {
 public:
  using Detail = std::variant<std::monostate, ConfigurationError, SourceValidationError, ModelError,
                              ExperimentMismatch, PlatformIoError, VocabularyLimit, VocabularyFailure,
                              RepresentationError, AllocationRequest>;

  static EngineError configuration(ConfigurationError e) { return {EngineErrorKind::Configuration, e}; }
  static EngineError source_validation(SourceValidationError e) { return {EngineErrorKind::SourceValidation, e}; }
  static EngineError artifact(ModelError e) { return {EngineErrorKind::Artifact, std::move(e)}; }
  // Both arguments are plain bytes, so the compiler cannot catch a swap: experiment_mismatch(10,
  // 9) means the manifest says 10 and the model 9.
  static EngineError experiment_mismatch(std::uint8_t manifest, std::uint8_t model) {
    return {EngineErrorKind::ExperimentMismatch, ExperimentMismatch{manifest, model}};
  }
  static EngineError missing_vocabulary() { return {EngineErrorKind::MissingVocabulary, std::monostate{}}; }
  static EngineError unexpected_vocabulary() { return {EngineErrorKind::UnexpectedVocabulary, std::monostate{}}; }
  static EngineError vocabulary_io(PlatformIoError io) { return {EngineErrorKind::VocabularyIo, std::move(io)}; }
  static EngineError vocabulary_too_large(std::uint64_t limit) {
    return {EngineErrorKind::VocabularyTooLarge, VocabularyLimit{limit}};
  }
  static EngineError vocabulary(VocabularyFailure f) { return {EngineErrorKind::Vocabulary, f}; }
  static EngineError vocabulary_mismatch() { return {EngineErrorKind::VocabularyMismatch, std::monostate{}}; }
  static EngineError representation(RepresentationError e) {
    return {EngineErrorKind::Representation, std::move(e)};
  }
  static EngineError inference(ModelError e) { return {EngineErrorKind::Inference, std::move(e)}; }
  static EngineError allocation(std::uint64_t size, std::uint64_t alignment) {
    return {EngineErrorKind::Allocation, AllocationRequest{size, alignment}};
  }

  EngineError(EngineError&&) noexcept = default;
  EngineError& operator=(EngineError&&) noexcept = default;
  EngineError(const EngineError&) = delete;
  EngineError& operator=(const EngineError&) = delete;

  EngineErrorKind kind() const noexcept { return kind_; }
  std::uint8_t kind_number() const noexcept { return static_cast<std::uint8_t>(kind_); }
  const Detail& detail() const noexcept { return detail_; }

  // The detail as its type, or null when the kind carries another.
  template <class T>
  const T* detail_as() const noexcept {
    // std::get_if compiles only for a type that Detail lists exactly once. The pointer reaches
    // into this error, so it must not outlive it or be relied on after a move.
    return std::get_if<T>(&detail_);
  }

 private:
  // Not explicit, because the factories return braced lists that convert through it. It does not
  // compare kind with detail; each factory has to pair them correctly.
  EngineError(EngineErrorKind kind, Detail detail) noexcept : kind_(kind), detail_(std::move(detail)) {}

  EngineErrorKind kind_;
  Detail detail_;
};

// Releases an error and whatever its detail owns.
inline void drop_engine_error(EngineError&& error) noexcept {
  // Binding an rvalue reference destroys nothing by itself. Moving into this local does the work:
  // it takes the detail and is destroyed on return.
  [[maybe_unused]] EngineError released(std::move(error));
}

}  // namespace tessor
