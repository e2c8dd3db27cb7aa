/*
 * Reduces an engine or representation error to a fixed code, a fixed message and an upstream code
 * looked up by its kind or reason. Each mapping takes the error by value, reads that one
 * enumerator, releases the error and then builds the record from static text.
 */
#include "app/src/errors/error_mapping.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

using namespace engine_failures;

// Analysis messages, indexed by kind number.
constexpr std::array<std::string_view, ENGINE_ERROR_KIND_COUNT> ANALYSIS_MESSAGES = {
    EXECUTION_MESSAGE,        // 0 configuration
    SOURCE_CONTRACT_MESSAGE,  // 1 source validation
    EXECUTION_MESSAGE,        // 2 artifact
    EXECUTION_MESSAGE,        // 3 experiment mismatch
    EXECUTION_MESSAGE,        // 4 missing vocabulary
    EXECUTION_MESSAGE,        // 5 unexpected vocabulary
    EXECUTION_MESSAGE,        // 6 vocabulary I/O
    EXECUTION_MESSAGE,        // 7 vocabulary too large
    EXECUTION_MESSAGE,        // 8 vocabulary
    EXECUTION_MESSAGE,        // 9 vocabulary mismatch
    REPRESENT_MESSAGE,        // 10 representation
    EXECUTION_MESSAGE,        // 11 inference
    EXECUTION_MESSAGE,        // 12 allocation
};

}  // namespace

AppError map_setup_error(EngineError error) noexcept {
  // Read first, because the error is moved away on the next line.
  const EngineErrorKind kind = error.kind();
  drop_engine_error(std::move(error));
  return {SETUP_CODE, SETUP_MESSAGE, engine_code(kind)};
}

AppError map_analysis_error(EngineError error) noexcept {
  const EngineErrorKind kind = error.kind();
  drop_engine_error(std::move(error));
  // The kind is the index into both tables: kind 1 gives SOURCE_CONTRACT_MESSAGE with
  // ENGINE_SOURCE_VALIDATION.
  return {ANALYSIS_CODE, ANALYSIS_MESSAGES[static_cast<std::size_t>(kind)], engine_code(kind)};
}

AppError map_reconstruction_error(RepresentationError error) noexcept {
  const RepresentationReason reason = error.reason();
  { RepresentationError released(std::move(error)); }
  // The enumerator was copied out, so it outlives the error released in the block above.
  return {RECONSTRUCTION_CODE, RECONSTRUCTION_MESSAGE, reason_code(reason)};
}

}  // namespace tessor
