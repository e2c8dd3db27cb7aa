/*
 * Runs a pair of sources through validation, representation and inference, and turns whatever goes
 * wrong into an EngineError. The helpers do the work of one stage each and know nothing of time;
 * analyze_source_pair calls them in order and puts clock readings around each. A failing stage
 * returns at once, which leaves the later durations empty. The token sequences pass from the
 * second stage to the third through a local SequencePair, so calls share nothing but the engine.
 */
#include "inference/pipeline/analyze_source_pair.hpp"

#include "base/utf8.hpp"
#include "inference/encoder/cnn_encoder.hpp"
#include "inference/pipeline/pair_head.hpp"
#include "lexer/lexer.hpp"
#include "representation/token_representation.hpp"

namespace tessor {

namespace {

// Size is tested first, so an oversized source is never scanned for UTF-8. A source of exactly
// MAX_SOURCE_BYTES passes.
std::optional<SourceValidationError> check_source(SourceSide side, std::string_view source) noexcept {
  if (source.size() > MAX_SOURCE_BYTES) {
    return SourceValidationError{side, SourceValidationError::Reason::SourceTooLarge, source.size(),
                                 MAX_SOURCE_BYTES, 0, std::nullopt};
  }
  if (const std::optional<Utf8Error> defect = validate_utf8(source)) {
    // An absent length stays absent rather than becoming 0. A lone 0xFF after ten letters gives
    // prefix 10 and length 1; input that stops inside a character has a prefix but no length.
    std::optional<std::uint64_t> invalid_length;
    if (defect->invalid_length) invalid_length = *defect->invalid_length;
    return SourceValidationError{side, SourceValidationError::Reason::InvalidUtf8, 0, 0, defect->valid_prefix,
                                 invalid_length};
  }
  return std::nullopt;
}

std::optional<SourceValidationError> check_sources(std::string_view a, std::string_view b) noexcept {
  if (auto e = check_source(SourceSide::A, a)) return e;
  return check_source(SourceSide::B, b);
}

struct SequencePair {
  TokenRepresentation a;
  TokenRepresentation b;
};

// Both sequences, or the first failure; B is not built when A failed.
std::optional<EngineError> represent_sources(const LoadedEngine& engine, std::string_view a, std::string_view b,
                                             SequencePair& out) noexcept {
  // The vocabulary is optional in a loaded engine, so it must be tested before the dereferences
  // below.
  if (!engine.vocabulary) {
    return EngineError::representation(RepresentationError::plain(RepresentationReason::missing_vocabulary));
  }
  auto first = build_token_sequence(a, *engine.vocabulary);
  if (!first) return EngineError::representation(std::move(first).error());
  auto second = build_token_sequence(b, *engine.vocabulary);
  if (!second) return EngineError::representation(std::move(second).error());
  // `out` is written only once both sequences exist; after a failure it still holds what the
  // caller put there.
  out.a = first.value();
  out.b = second.value();
  return std::nullopt;
}

Result<PairScore, EngineError> infer_pair(const CnnModel& model, const SequencePair& sequences) noexcept {
  // Token ids mean something only under the vocabulary the model was trained with, so a mismatch
  // is refused before any embedding is computed.
  if (sequences.a.vocabulary_digest != model.vocabulary_digest ||
      sequences.b.vocabulary_digest != model.vocabulary_digest) {
    return fail(EngineError::inference(ModelError::sequence_vocabulary_mismatch()));
  }
  const CnnParameters parameters(model.parameters);
  auto embedding_a = cnn_embed_sequence(parameters, sequences.a);
  if (!embedding_a) return fail(EngineError::inference(std::move(embedding_a).error()));
  auto embedding_b = cnn_embed_sequence(parameters, sequences.b);
  if (!embedding_b) return fail(EngineError::inference(std::move(embedding_b).error()));

  auto head = score_embedding_pair(embedding_a.value(), embedding_b.value(), model.head_weight(), model.head_bias());
  if (!head) return fail(EngineError::inference(std::move(head).error()));
  const HeadOutput& out = head.value();
  return PairScore{out.logit, static_cast<double>(out.score), model.threshold, CnnModel::EXPERIMENT};
}

}  // namespace

AnalysisOutcome analyze_source_pair(const LoadedEngine& engine, std::string_view source_a,
                                    std::string_view source_b) noexcept {
  const StageClock::time_point total_start = StageClock::now();
  const StageClock::time_point validate_start = StageClock::now();
  std::optional<SourceValidationError> invalid = check_sources(source_a, source_b);
  // The lap is read before the result is examined, so a stage that fails still reports its time.
  const StageDuration validate = lap_between(validate_start, StageClock::now());
  if (invalid) {
    EngineError error = EngineError::source_validation(*invalid);
    return AnalysisOutcome{fail(std::move(error)), validate, std::nullopt, std::nullopt,
                           lap_between(total_start, StageClock::now())};
  }

  const StageClock::time_point represent_start = StageClock::now();
  SequencePair sequences;
  std::optional<EngineError> unrepresented = represent_sources(engine, source_a, source_b, sequences);
  const StageDuration represent = lap_between(represent_start, StageClock::now());
  if (unrepresented) {
    return AnalysisOutcome{fail(std::move(*unrepresented)), validate, represent, std::nullopt,
                           lap_between(total_start, StageClock::now())};
  }

  const StageClock::time_point infer_start = StageClock::now();
  Result<PairScore, EngineError> result = infer_pair(engine.model, sequences);
  const StageDuration infer = lap_between(infer_start, StageClock::now());
  // No branch is needed after inference: the result carries score or error alike. Braced
  // initializers are evaluated left to right, so the total is read last and spans every stage.
  return AnalysisOutcome{std::move(result), validate, represent, infer, lap_between(total_start, StageClock::now())};
}

}  // namespace tessor
