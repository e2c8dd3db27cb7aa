/*
 * Drives analyze_source_pair end to end with a small fixed vocabulary and seeded random models.
 * The helpers build engines whose model and vocabulary digests agree, and a test that wants a
 * failure breaks one thing in them. Each outcome is checked twice: for its score or exact error
 * detail, and through expect_laps for which stages ran. The last test recomputes scores with the
 * reference encoder and compares them bit for bit.
 */
#include "inference/pipeline/analyze_source_pair.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "inference/encoder/encoder_paths.hpp"
#include "inference/pipeline/pair_head.hpp"
#include "lexer/lexer.hpp"
#include "representation/token_representation.hpp"

namespace tessor {
namespace {

// Comparing bit patterns tells +0 from -0 and admits no tolerance.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Frequencies fall by one per key, so the listed order is the required one and no tie arises. Ids
// follow the position: "def" at index 9 gets frequency 991 and id FIRST_ENTRY_ID + 9, which the
// encoder overflow case relies on. Inserting a key before it would break that case.
VocabularyTable small_vocabulary() {
  // Vocabulary order: frequency descending, ties by token bytes.
  const std::vector<std::string> keys = {"IDENT", "(", ")", ".", "=", ",", ":", "NUMBER", "STRING", "def",
                                         "return", "if", "+", "[", "]", "for", "in", "import"};
  std::vector<VocabularyEntry> entries;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    entries.push_back(VocabularyEntry{keys[i], 1000 - i, static_cast<std::uint8_t>(i + FIRST_ENTRY_ID)});
  }
  auto table = build_vocabulary_table(std::move(entries));
  // A function that returns a value cannot use ASSERT macros, so a broken fixture stops the
  // binary.
  if (!table) std::abort();
  return std::move(table.value());
}

CnnModel random_model(std::uint32_t seed, const VocabularyDigest& digest) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> normal(0.0f, 0.4f);
  CnnModel m;
  for (float& v : m.parameters) v = normal(rng);
  // Row 0 is cleared after the random fill, so it is zero whatever the seed.
  for (std::size_t c = 0; c < CnnModel::EMBEDDING_WIDTH; ++c) m.parameters[CnnModel::embedding_index(0, c)] = 0.0f;
  m.vocabulary_digest = digest;
  // 0.4375 is 7/16, exact in binary, so tests can compare the threshold with plain equality.
  m.threshold = 0.4375;
  return m;
}

LoadedEngine engine_with(CnnModel model, bool with_vocabulary = true) {
  LoadedEngine engine{DeploymentManifest{}, std::nullopt, model};
  if (with_vocabulary) engine.vocabulary.emplace(small_vocabulary());
  return engine;
}

// The model takes its digest from the same vocabulary that engine_with installs; otherwise every
// inference would end in a vocabulary mismatch.
LoadedEngine standard_engine(std::uint32_t seed = 7) {
  return engine_with(random_model(seed, small_vocabulary().digest()));
}

const char* const SOURCE_A =
    "import os\n"
    "def walk(root):\n"
    "    for name in os.listdir(root):\n"
    "        if name.startswith('.'):\n"
    "            continue\n"
    "        yield os.path.join(root, name)\n";
const char* const SOURCE_B =
    "def total(values, start=0):\n"
    "    acc = start\n"
    "    for v in values:\n"
    "        acc = acc + v * 2\n"
    "    return [acc, len(values)]\n";

// The flags say which optional laps must be present. The stages may add up to less than the total,
// since the total also covers the work between them, but never to more.
void expect_laps(const AnalysisOutcome& outcome, bool represent, bool infer) {
  EXPECT_EQ(outcome.represent.has_value(), represent);
  EXPECT_EQ(outcome.infer.has_value(), infer);
  auto ns = [](const StageDuration& d) { return d.seconds * 1'000'000'000u + d.nanoseconds; };
  std::uint64_t stages = ns(outcome.validate);
  if (outcome.represent) stages += ns(*outcome.represent);
  if (outcome.infer) stages += ns(*outcome.infer);
  EXPECT_LE(stages, ns(outcome.total));
  for (const StageDuration& d : {outcome.validate, outcome.total}) EXPECT_LT(d.nanoseconds, 1'000'000'000u);
}

const EngineError& error_of(const AnalysisOutcome& outcome) {
  const EngineError* e = &outcome.result.error();
  if (e == nullptr) std::abort();
  return *e;
}

// The detail the kind implies; the binary stops when it is another.
template <class T>
const T& detail_of(const EngineError& e) {
  const T* d = e.detail_as<T>();
  if (d == nullptr) std::abort();
  return *d;
}

const PairScore& score_of(const AnalysisOutcome& outcome) {
  const PairScore* s = &outcome.result.value();
  if (s == nullptr) std::abort();
  return *s;
}

// ASSERT leaves only this function, so a failed case does not stop the caller's loop. Both
// optional laps are expected because a model error arises in the third stage, after representation
// has succeeded.
void expect_model_error(const AnalysisOutcome& outcome, const ModelError& expected, const char* name) {
  ASSERT_FALSE(outcome.result.ok()) << name;
  const EngineError& e = error_of(outcome);
  ASSERT_EQ(e.kind(), EngineErrorKind::Inference) << name;
  const ModelError& detail = detail_of<ModelError>(e);
  EXPECT_TRUE(detail.same_as(expected)) << name << ": reason " << static_cast<int>(detail.reason()) << " values "
                                        << detail.first() << ", " << detail.second();
  expect_laps(outcome, true, true);
}

TEST(AnalyzeSourcePair, SourceChecksRunInOrderAndStopAtTheFirstFailure) {
  // One byte over the limit. The limit is spelled out here and in the expected error, so a changed
  // MAX_SOURCE_BYTES makes this test fail.
  const std::string too_long(65537, 'x');
  const std::string bad_at_10 = std::string("abcdefghij") + '\xFF' + "tail";
  // 0xE2 0x82 begins a three-byte character whose last byte never comes. The five bytes before it
  // are valid, hence prefix 5 and no length.
  const std::string ends_inside = std::string("x = '") + "\xE2\x82";
  using Reason = SourceValidationError::Reason;
  auto too_large = [](SourceSide side) {
    return SourceValidationError{side, Reason::SourceTooLarge, 65537, 65536, 0, std::nullopt};
  };
  auto invalid = [](SourceSide side, std::uint64_t prefix, std::optional<std::uint64_t> length) {
    return SourceValidationError{side, Reason::InvalidUtf8, 0, 0, prefix, length};
  };
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    SourceValidationError expected;
  };
  // The first two cases have a defect in both sources. The second matters most: A's encoding is
  // reported ahead of B's length, so A is checked completely before B is looked at.
  const std::vector<Case> cases = {
      {"A too long beats B not UTF-8", too_long, bad_at_10, too_large(SourceSide::A)},
      {"A not UTF-8 beats B too long", bad_at_10, too_long, invalid(SourceSide::A, 10, 1)},
      {"B too long", SOURCE_A, too_long, too_large(SourceSide::B)},
      {"B with a lone 0xFF at offset 10", SOURCE_A, bad_at_10, invalid(SourceSide::B, 10, 1)},
      {"A ending inside a character", ends_inside, SOURCE_B, invalid(SourceSide::A, 5, std::nullopt)},
  };
  const LoadedEngine engine = standard_engine();
  for (const Case& c : cases) {
    const AnalysisOutcome outcome = analyze_source_pair(engine, c.a, c.b);
    ASSERT_FALSE(outcome.result.ok()) << c.name;
    const EngineError& e = error_of(outcome);
    ASSERT_EQ(e.kind(), EngineErrorKind::SourceValidation) << c.name;
    EXPECT_EQ(detail_of<SourceValidationError>(e), c.expected) << c.name;
    expect_laps(outcome, false, false);
  }
}

TEST(AnalyzeSourcePair, AcceptsEmptySourcesAndExactlyTheLimit) {
  std::string at_limit;
  while (at_limit.size() + 10 <= MAX_SOURCE_BYTES) at_limit += "x = (1)\n";
  // Each line has 8 bytes. With a limit of 65,536 the loop stops at 65,528, after 8,191 lines, and
  // eight spaces fill the rest to reach the limit exactly.
  at_limit.resize(MAX_SOURCE_BYTES, ' ');
  const LoadedEngine engine = standard_engine();
  for (const auto& [a, b] : {std::pair<std::string, std::string>{at_limit, ""}, {"", ""}, {"", at_limit}}) {
    const AnalysisOutcome outcome = analyze_source_pair(engine, a, b);
    EXPECT_TRUE(outcome.result.ok()) << a.size() << " and " << b.size() << " bytes";
    expect_laps(outcome, true, true);
  }
}

TEST(AnalyzeSourcePair, WithoutAVocabularyFailsInTheRepresentation) {
  // The model keeps a valid digest, so the missing vocabulary is the only defect. The
  // representation stage still counts as run and has a lap; inference has none.
  const LoadedEngine engine = engine_with(random_model(3, small_vocabulary().digest()), false);
  const AnalysisOutcome outcome = analyze_source_pair(engine, SOURCE_A, SOURCE_B);
  ASSERT_FALSE(outcome.result.ok());
  const EngineError& e = error_of(outcome);
  ASSERT_EQ(e.kind(), EngineErrorKind::Representation);
  EXPECT_EQ(detail_of<RepresentationError>(e).reason(), RepresentationReason::missing_vocabulary);
  expect_laps(outcome, true, false);
}

TEST(AnalyzeSourcePair, InferenceFailuresCarryTheirModelError) {
  const VocabularyDigest digest = small_vocabulary().digest();
  struct Case {
    const char* name;
    void (*shape)(CnnModel&);
    ModelError expected;
  };
  // Each case alters a model that would otherwise score normally. Flipping one digest bit is
  // enough for the mismatch, as the engine's vocabulary keeps the true digest.
  const Case cases[] = {
      {"model trained with another vocabulary", [](CnnModel& m) { m.vocabulary_digest[31] ^= 1; },
       ModelError::sequence_vocabulary_mismatch()},
      {"encoder overflow", [](CnnModel& m) {
         // "def" is the third token of source A: window 0 meets it first.
         const std::size_t def = FIRST_ENTRY_ID + 9;
         // Filters 0 to 5 get zero weights and stay finite. From filter 6 on, 2.0 times 3.0e38 is
         // 6.0e38, beyond the largest float of about 3.4e38, so 6 is the first index to fail.
         for (std::size_t f = 0; f < 32; ++f)
           for (std::size_t c = 0; c < 16; ++c)
             for (std::size_t k = 0; k < 3; ++k) m.parameters[CnnModel::conv_weight_index(f, c, k)] = f < 6 ? 0.0f : 2.0f;
         m.parameters[CnnModel::embedding_index(def, 3)] = 3.0e38f;
       },
       ModelError::non_finite_value(ModelError::STAGE_ENCODER, 6)},
      // Infinite times the first feature is infinite, or NaN if the feature is 0.
      {"infinite head weight", [](CnnModel& m) { m.head_weight()[0] = std::numeric_limits<float>::infinity(); },
       ModelError::non_finite_value(ModelError::STAGE_LOGIT, 0)},
  };
  for (const Case& c : cases) {
    // A fresh model from the same seed for each case keeps one alteration from leaking into the
    // next.
    CnnModel m = random_model(11, digest);
    c.shape(m);
    const LoadedEngine engine = engine_with(m);
    expect_model_error(analyze_source_pair(engine, SOURCE_A, SOURCE_B), c.expected, c.name);
  }
}

// Equal embeddings make every feature zero, leaving the bias as the logit.
TEST(AnalyzeSourcePair, PairsWithEqualEmbeddingsScoreTheSigmoidOfTheBias) {
  const LoadedEngine engine = standard_engine(5);
  const float bias = engine.model.head_bias();
  // Besides a source paired with itself, the texts differ and must still embed alike: two lone
  // identifiers, and an empty source beside two parentheses, fewer tokens than the three positions
  // a filter spans.
  for (const auto& [a, b] : {std::pair<const char*, const char*>{SOURCE_A, SOURCE_A}, {"x", "y"}, {"", "(("}}) {
    const AnalysisOutcome outcome = analyze_source_pair(engine, a, b);
    ASSERT_TRUE(outcome.result.ok()) << a << " / " << b;
    const PairScore& s = score_of(outcome);
    // The head adds the bias to a sum that starts at +0, so a bias of -0 would come out as +0;
    // adding 0.0f here does the same.
    EXPECT_EQ(bits(s.logit), bits(bias + 0.0f));
    EXPECT_EQ(s.score, static_cast<double>(stable_sigmoid(bias)));
    EXPECT_EQ(s.threshold, 0.4375);
    EXPECT_EQ(s.experiment, 10);
    expect_laps(outcome, true, true);
  }
}

// The pipeline through the fast encoder must give what the literal loops give.
TEST(AnalyzeSourcePair, ScoresMatchTheLiteralEncoderAndHead) {
  const std::vector<std::string> sources = {SOURCE_A, SOURCE_B, "x", "", "def f(a, b):\n    return a[b] + 1\n",
                                            std::string(SOURCE_A) + SOURCE_B + SOURCE_A};
  std::string long_source;
  // Each line has about thirteen tokens, so 300 lines give roughly 3,900, while the text stays
  // well below the byte limit and passes validation.
  for (int i = 0; i < 300; ++i) long_source += "value = items[" + std::to_string(i) + "] + f(x, 'y')\n";
  std::vector<std::string> all = sources;
  all.push_back(long_source);  // truncated: more than 1024 tokens

  const VocabularyTable table = small_vocabulary();
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const LoadedEngine engine = engine_with(random_model(seed, table.digest()));
    const CnnParameters parameters(engine.model.parameters);
    for (const std::string& a : all) {
      // Seven sources give 49 ordered pairs per seed, so both orders and each source against
      // itself are covered.
      for (const std::string& b : all) {
        const AnalysisOutcome outcome = analyze_source_pair(engine, a, b);
        ASSERT_TRUE(outcome.result.ok());
        auto sa = build_token_sequence(a, table);
        auto sb = build_token_sequence(b, table);
        ASSERT_TRUE(sa.ok() && sb.ok());
        const encoder::EncoderRun ea = encoder::embed_reference(parameters, sa.value());
        const encoder::EncoderRun eb = encoder::embed_reference(parameters, sb.value());
        // A faulted reference run has no embedding worth comparing, so the test stops here.
        ASSERT_FALSE(ea.fault || eb.fault);
        auto head = score_embedding_pair(ea.embedding, eb.embedding, engine.model.head_weight(),
                                         engine.model.head_bias());
        ASSERT_TRUE(head.ok());
        const PairScore& s = score_of(outcome);
        // Exact bits are required: a fast path that added in another order or rounded differently
        // would show here even if the score looked the same.
        EXPECT_EQ(bits(s.logit), bits(head.value().logit));
        EXPECT_EQ(s.score, static_cast<double>(head.value().score));
      }
    }
  }
}

}  // namespace
}  // namespace tessor
