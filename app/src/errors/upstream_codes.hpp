#pragma once
// The upstream codes that an engine-caused AppError carries: the ENGINE_ code
// of each engine error kind and the reason code of each representation
// reason. Both tables follow the engine's numbering, which is fixed; the
// texts are the application's.

#include <array>
#include <cstddef>
#include <string_view>

#include "base/engine_error.hpp"
#include "base/representation_error.hpp"

namespace tessor {

// Indexed by EngineErrorKind.
inline constexpr std::array<std::string_view, ENGINE_ERROR_KIND_COUNT> ENGINE_CODES = {
    "ENGINE_CONFIGURATION",        "ENGINE_SOURCE_VALIDATION",     "ENGINE_ARTIFACT",
    "ENGINE_EXPERIMENT_MISMATCH",  "ENGINE_MISSING_VOCABULARY",    "ENGINE_UNEXPECTED_VOCABULARY",
    "ENGINE_VOCABULARY_IO",        "ENGINE_VOCABULARY_TOO_LARGE",  "ENGINE_VOCABULARY",
    "ENGINE_VOCABULARY_MISMATCH",  "ENGINE_REPRESENTATION",        "ENGINE_INFERENCE",
    "ENGINE_ALLOCATION",
};

// Indexed by RepresentationReason; each code is the reason's name.
inline constexpr std::array<std::string_view, REPRESENTATION_REASON_COUNT> REASON_CODES = {
    "lexer_error", "allocation_failed", "invalid_experiment", "disabled_route",
    "representation_mismatch", "invalid_feature_count", "invalid_feature_value",
    "feature_not_in_representation", "vocabulary_capacity_exceeded", "empty_vocabulary_token",
    "duplicate_vocabulary_token", "duplicate_vocabulary_id", "invalid_vocabulary_id",
    "unassigned_vocabulary_id", "invalid_vocabulary_order", "missing_vocabulary",
    "invalid_sequence_length", "invalid_token_id", "unexpected_padding", "missing_padding",
    "invalid_sequence_metadata", "invalid_mask_length", "invalid_mask_value",
    "invalid_window_index", "specification_mismatch", "integrity_mismatch", "invalid_artifact",
    "artifact_io",
};

// A few anchors, so that a reordered engine enumeration fails to build.
static_assert(static_cast<std::size_t>(EngineErrorKind::SourceValidation) == 1);
static_assert(static_cast<std::size_t>(EngineErrorKind::Representation) == 10);
static_assert(static_cast<std::size_t>(EngineErrorKind::Allocation) + 1 == ENGINE_ERROR_KIND_COUNT);
static_assert(static_cast<std::size_t>(RepresentationReason::missing_vocabulary) == 15);
static_assert(static_cast<std::size_t>(RepresentationReason::artifact_io) + 1 == REPRESENTATION_REASON_COUNT);

// The kind's ENGINE_ code.
constexpr std::string_view engine_code(EngineErrorKind kind) noexcept {
  return ENGINE_CODES[static_cast<std::size_t>(kind)];
}

// The reason's code.
constexpr std::string_view reason_code(RepresentationReason reason) noexcept {
  return REASON_CODES[static_cast<std::size_t>(reason)];
}

}  // namespace tessor
