#include "app/src/errors/error_mapping.hpp"

#include <array>
#include <utility>

namespace tessor {
namespace {

constexpr std::string_view SETUP_CODE = "CABREL_MODEL_INITIALIZATION";
constexpr std::string_view SETUP_MESSAGE = "The bundled model could not be verified or initialized.";

constexpr std::string_view ANALYSIS_CODE = "CABREL_ENGINE_FAILURE";
constexpr std::string_view SOURCE_CONTRACT_MESSAGE = "A source exceeds the supported input contract.";
constexpr std::string_view REPRESENT_MESSAGE = "The native engine could not represent these sources.";
constexpr std::string_view EXECUTION_MESSAGE = "Native model execution failed.";

constexpr std::string_view RECONSTRUCTION_CODE = "CABREL_DIAGNOSTIC_FAILURE";
constexpr std::string_view RECONSTRUCTION_MESSAGE = "The native representation could not be reconstructed.";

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

// The kind numbers are the engine's, so its code table is the one to index.
static_assert(ENGINE_ERROR_CODES.size() == ENGINE_ERROR_KIND_COUNT);
static_assert(ENGINE_ERROR_CODES[1] == "ENGINE_SOURCE_VALIDATION");
static_assert(ENGINE_ERROR_CODES[10] == "ENGINE_REPRESENTATION");
static_assert(REPRESENTATION_REASON_CODES.size() == REPRESENTATION_REASON_COUNT);

}  // namespace

std::string_view engine_code(EngineErrorKind kind) noexcept {
  return ENGINE_ERROR_CODES[static_cast<std::size_t>(kind)];
}

AppError map_setup_error(EngineError error) noexcept {
  const EngineErrorKind kind = error.kind();
  drop_engine_error(std::move(error));
  return {SETUP_CODE, SETUP_MESSAGE, engine_code(kind)};
}

AppError map_analysis_error(EngineError error) noexcept {
  const EngineErrorKind kind = error.kind();
  drop_engine_error(std::move(error));
  return {ANALYSIS_CODE, ANALYSIS_MESSAGES[static_cast<std::size_t>(kind)], engine_code(kind)};
}

AppError map_reconstruction_error(RepresentationError error) noexcept {
  const RepresentationReason reason = error.reason();
  { RepresentationError released(std::move(error)); }
  return {RECONSTRUCTION_CODE, RECONSTRUCTION_MESSAGE, representation_reason_code(reason)};
}

}  // namespace tessor
