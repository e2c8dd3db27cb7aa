/*
 * Carries one analysis from the shell call to the stored result. The entry decodes both texts and
 * hands them, with a shared pointer to the state, to a pooled task. That task takes the store
 * lock, empties the store, checks the sources, runs the engine, converts the laps and builds the
 * record. A refusal after the lock is taken leaves the store empty and the id counter unchanged.
 */
#include "app/src/commands/analyze_sources/analyze_sources.hpp"

#include <charconv>
#include <limits>
#include <memory>
#include <utility>

#include "app/src/commands/analyze_sources/source_check.hpp"
#include "app/src/commands/analyze_sources/stage_timings.hpp"
#include "app/src/commands/command_task.hpp"
#include "app/src/deployment_constants.hpp"
#include "app/src/deployment_info.hpp"
#include "app/src/errors/error_mapping.hpp"
#include "app/src/errors/error_table.hpp"
#include "inference/pipeline/analyze_source_pair.hpp"

namespace tessor {
namespace {

std::string decimal_text(std::uint64_t value) {
  // The largest 64-bit value, 18446744073709551615, has exactly 20 digits, so to_chars cannot run
  // out of room. It writes no terminator, which is why the string is built up to the returned end.
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

}  // namespace

Result<AnalysisRecord, AppError> analyze_sources_task(std::string source_a, std::string source_b, AppState& state) {
  auto locked = try_lock_store(state);
  if (!locked) return fail(std::move(locked).error());
  StoreLock& store = locked.value();

  // Whatever happens next, the earlier analysis is gone.
  store->current.reset();

  // When both sources are bad, only A's error is answered.
  if (auto invalid = validate_source(source_a, 'A'); !invalid) return fail(std::move(invalid).error());
  if (auto invalid = validate_source(source_b, 'B'); !invalid) return fail(std::move(invalid).error());

  // Looked up after the source checks, so a blank source is reported as blank even when no engine
  // is loaded.
  const LoadedEngine* engine = state.loaded_engine();
  if (engine == nullptr) return fail(setup_failure(state));

  AnalysisOutcome outcome = analyze_source_pair(*engine, source_a, source_b);
  if (!outcome.result) return fail(map_analysis_error(std::move(outcome.result).error()));
  const PairScore& score = outcome.result.value();

  auto timings = convert_timings(outcome.validate, outcome.represent, outcome.infer, outcome.total);
  if (!timings) return fail(std::move(timings).error());

  // Tested before the addition, because an unsigned counter would wrap to 0 and hand out ids
  // again.
  if (store->last_analysis_id == std::numeric_limits<std::uint64_t>::max()) return fail(app_errors::INTERNAL);
  const std::uint64_t analysis_number = store->last_analysis_id + 1;

  AnalysisRecord record;
  record.schema_version = deployment::SCHEMA_VERSION;
  record.analysis_id = decimal_text(analysis_number);
  record.deployment = describe_deployment(*engine);
  record.prediction = make_prediction(score.score, score.logit, score.threshold, score.experiment);
  record.timings_ns = timings.value();
  // Both sizes have to be read before the texts are moved into the store.
  record.source_a_bytes = source_a.size();
  record.source_b_bytes = source_b.size();

  // The id is consumed only together with the stored analysis.
  store->current.emplace(StoredAnalysis{record, std::move(source_a), std::move(source_b), std::nullopt});
  store->last_analysis_id = analysis_number;
  store.release();
  return record;
}

shell::Disposition analyze_sources_entry(shell::Invocation& invocation) {
  std::shared_ptr<AppState> state = require_state(invocation);
  if (!state) return shell::Disposition::handled;
  auto source_a = invocation.argument<std::string>("sourceA");
  if (!source_a) {
    invocation.reject(source_a.error());
    return shell::Disposition::handled;
  }
  auto source_b = invocation.argument<std::string>("sourceB");
  if (!source_b) {
    invocation.reject(source_b.error());
    return shell::Disposition::handled;
  }
  // The captured shared pointer keeps the state alive until the body has run. The body is mutable
  // so that it can move the texts on.
  run_command_task(
      invocation,
      [state = std::move(state), a = std::move(source_a).value(), b = std::move(source_b).value()]() mutable {
        return analyze_sources_task(std::move(a), std::move(b), *state);
      },
      [](const Result<AnalysisRecord, AppError>& result) {
        return record_answer(result, serialize_analysis_record);
      });
  return shell::Disposition::handled;
}

}  // namespace tessor
