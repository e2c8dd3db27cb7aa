// The three engine-error mappings and the error record's JSON form.

#include <gtest/gtest.h>

#include <string>

#include "app/src/errors/app_error.hpp"
#include "app/src/errors/error_mapping.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

// One engine error of each kind, built as the engine would.
EngineError error_of_kind(std::size_t kind) {
  // The case labels are the engine's kind numbers, the same numbers that index ENGINE_CODES and
  // the rows of the test below.
  switch (kind) {
    case 0: return EngineError::configuration(
          ConfigurationError::plain(9, ConfigurationError::Reason::unsupported_experiment));
    case 1:
      // One byte over the limit of 65536, reported for source B; neither the side nor the sizes
      // may show up in the mapped record.
      return EngineError::source_validation(SourceValidationError::too_large(SourceSide::B, 65537, 65536));
    case 2: return EngineError::artifact(ModelError::digest_mismatch());
    case 3: return EngineError::experiment_mismatch(10, 9);
    case 4: return EngineError::missing_vocabulary();
    case 5: return EngineError::unexpected_vocabulary();
    case 6: return EngineError::vocabulary_io(PlatformIoError::from_errno(5));
    case 7: return EngineError::vocabulary_too_large(1048576);
    case 8: return EngineError::vocabulary(VocabularyFailure::empty_token(0));
    case 9: return EngineError::vocabulary_mismatch();
    case 10:
      return EngineError::representation(RepresentationError::plain(RepresentationReason::missing_vocabulary));
    case 11: return EngineError::inference(ModelError::invalid_probability());
    // Stands for kind 12, the last one; a larger number would land here too, and the kind_number()
    // check in the loop would then catch it.
    default: return EngineError::allocation(4096, 1);
  }
}

// Runs each kind through both mappings: set-up has to give one message for all of them, analysis a
// message that depends on the kind.
TEST(EngineErrorMapping, EveryKindMapsAtSetUpAndInAnalysis) {
  struct Row {
    const char* upstream;
    const char* analysis_message;
  };
  // The expected texts are spelled out instead of taken from error_table.hpp, so a changed message
  // fails here rather than changing both sides of the comparison.
  const char* const contract = "A source exceeds the supported input contract.";
  const char* const represent = "The native engine could not represent these sources.";
  const char* const execution = "Native model execution failed.";
  // Row order is kind order. Only row 1 expects the contract message and only row 10 the represent
  // message; the other eleven expect execution.
  const Row rows[ENGINE_ERROR_KIND_COUNT] = {
      {"ENGINE_CONFIGURATION", execution},        {"ENGINE_SOURCE_VALIDATION", contract},
      {"ENGINE_ARTIFACT", execution},             {"ENGINE_EXPERIMENT_MISMATCH", execution},
      {"ENGINE_MISSING_VOCABULARY", execution},   {"ENGINE_UNEXPECTED_VOCABULARY", execution},
      {"ENGINE_VOCABULARY_IO", execution},        {"ENGINE_VOCABULARY_TOO_LARGE", execution},
      {"ENGINE_VOCABULARY", execution},           {"ENGINE_VOCABULARY_MISMATCH", execution},
      {"ENGINE_REPRESENTATION", represent},       {"ENGINE_INFERENCE", execution},
      {"ENGINE_ALLOCATION", execution},
  };
  for (std::size_t kind = 0; kind < ENGINE_ERROR_KIND_COUNT; ++kind) {
    SCOPED_TRACE(kind);
    // An assertion, not an expectation: if the factory built another kind, comparing against
    // rows[kind] would mean nothing, so the test stops.
    ASSERT_EQ(error_of_kind(kind).kind_number(), kind);
    // The mappings consume their argument, so a new error is built for each call. The comparison
    // covers code, message and upstream code together.
    EXPECT_EQ(map_setup_error(error_of_kind(kind)),
              (AppError{"CABREL_MODEL_INITIALIZATION", "The bundled model could not be verified or initialized.",
                        rows[kind].upstream}));
    EXPECT_EQ(map_analysis_error(error_of_kind(kind)),
              (AppError{"CABREL_ENGINE_FAILURE", rows[kind].analysis_message, rows[kind].upstream}));
  }
}

// Code and message stay the same for every reason; only the upstream code varies.
TEST(EngineErrorMapping, ReconstructionCarriesTheReasonCode) {
  // Listed in the enumeration's order and written out again, so that swapped or renamed entries in
  // REASON_CODES are noticed.
  const char* const codes[REPRESENTATION_REASON_COUNT] = {
      "lexer_error", "allocation_failed", "invalid_experiment", "disabled_route", "representation_mismatch",
      "invalid_feature_count", "invalid_feature_value", "feature_not_in_representation",
      "vocabulary_capacity_exceeded", "empty_vocabulary_token", "duplicate_vocabulary_token",
      "duplicate_vocabulary_id", "invalid_vocabulary_id", "unassigned_vocabulary_id", "invalid_vocabulary_order",
      "missing_vocabulary", "invalid_sequence_length", "invalid_token_id", "unexpected_padding", "missing_padding",
      "invalid_sequence_metadata", "invalid_mask_length", "invalid_mask_value", "invalid_window_index",
      "specification_mismatch", "integrity_mismatch", "invalid_artifact", "artifact_io"};
  for (std::size_t variant = 0; variant < REPRESENTATION_REASON_COUNT; ++variant) {
    // Adds the index to a failure's output, which otherwise would not tell which pass of the loop
    // it came from.
    SCOPED_TRACE(variant);
    const auto reason = static_cast<RepresentationReason>(variant);
    // The artifact_io reason is built by its own factory, which takes an operating-system error;
    // the loop builds the others with plain(), including lexer_error, whose own factory is
    // exercised further down.
    RepresentationError error = reason == RepresentationReason::artifact_io
                                    ? RepresentationError::artifact_io(PlatformIoError::from_errno(13))
                                    : RepresentationError::plain(reason);
    EXPECT_EQ(map_reconstruction_error(std::move(error)),
              (AppError{"CABREL_DIAGNOSTIC_FAILURE", "The native representation could not be reconstructed.",
                        codes[variant]}));
  }
  // Every lexer failure is the one code, whatever the lexer's reason.
  for (auto reason : {LexerFailure::Reason::SourceTooLarge, LexerFailure::Reason::OutOfMemory}) {
    // Only the upstream code is compared here, as the loop has already checked the code and
    // message.
    EXPECT_EQ(map_reconstruction_error(RepresentationError::lexer_error(LexerFailure{reason, 1, 2})).upstream_code,
              "lexer_error");
  }
}

TEST(AppErrorRecord, UpstreamCodeIsWrittenOnlyWhenPresent) {
  // Comparing the whole text also pins the key order and the absence of white space. BUSY holds
  // nullopt, so no third member may appear.
  EXPECT_EQ(app_error_json(app_errors::BUSY),
            R"({"code":"CABREL_BUSY","message":"An analysis operation is already running."})");
  // The same check for a mapped engine error, where upstream_code has to come last.
  EXPECT_EQ(app_error_json(map_analysis_error(EngineError::inference(ModelError::invalid_probability()))),
            R"({"code":"CABREL_ENGINE_FAILURE","message":"Native model execution failed.",)"
            R"("upstream_code":"ENGINE_INFERENCE"})");
}

}  // namespace
}  // namespace tessor
