/*
 * Pins what read_model_artifact accepts, what it refuses, and which error wins when several rules
 * are broken at once. Tests typically take a valid artifact from the support helpers, damage a
 * header field, a length, a byte or a model value, and compare the whole error, its numbers
 * included. Together the cases fix an order: header rules, implied length against the file limit,
 * actual length, digest, then parameter values. An edit meant to reach a late stage must go
 * through with_header or artifact_of, which leave a matching trailer, because a raw byte edit
 * stops at the digest.
 */
#include "inference/artifact/read_model_artifact.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "inference/artifact/artifact_test_support.hpp"
#include "inference/artifact/schema_fingerprint.hpp"
#include "representation/sha256.hpp"

namespace tessor {
namespace {

using testing::artifact_of;
using testing::describe;
using testing::error_of;
using testing::value_of;
using testing::sample_model;
using testing::same_error;
using testing::with_header;
using testing::zero_artifact;

// The parameter-count limit comes first, then the file-size limit in bytes. Both lie above the
// sample's 3649 parameters and 14756 bytes, so a wrong count such as 3648 passes the limit and
// fails the check against its row.
constexpr ArtifactLimits DEPLOYMENT_LIMITS{16384, 1048576};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

Result<CnnModel, ModelError> read(std::span<const std::uint8_t> file, ArtifactLimits limits = DEPLOYMENT_LIMITS) {
  return read_model_artifact(file, limits);
}

// ASSERT_FALSE returns from this helper only: error_of is not reached for a successful result, yet
// a calling loop still moves on to its next case.
void expect_error(const Result<CnnModel, ModelError>& result, const ModelError& expected) {
  ASSERT_FALSE(result.ok()) << "read succeeded, want " << describe(expected);
  EXPECT_TRUE(same_error(error_of(result), expected));
}

TEST(ReadModelArtifact, ValidArtifactGivesTheModelItWasWrittenFrom) {
  const CnnModel written = sample_model();
  const auto result = read(artifact_of(written));
  // The streamed text is evaluated only on failure, so error_of is called only when the result
  // holds an error.
  ASSERT_TRUE(result.ok()) << describe(error_of(result));
  const CnnModel& model = value_of(result);
  EXPECT_EQ(model.experiment, 10);
  EXPECT_EQ(model.threshold, 0.625);
  EXPECT_EQ(model.vocabulary_digest, written.vocabulary_digest);
  // Comparing bytes instead of floats also catches a changed sign of zero, which == would let
  // through.
  EXPECT_EQ(0, std::memcmp(model.parameters.data(), written.parameters.data(), sizeof(model.parameters)));
}

TEST(ReadModelArtifact, SchemaFingerprintIsTheDigestOfItsMessage) {
  const auto& message = SCHEMA_FINGERPRINT_MESSAGE;
  // 16 bytes of format id, 1 zero byte, an 8-byte length with 27 bytes of text, and an 8-byte
  // length with 32 bytes of text make 92.
  ASSERT_EQ(message.size(), 92u);
  // The fingerprint is a stored constant, so changing either id breaks this check until the
  // constant is recomputed. Comparing optionals makes a failed hash, which is empty, fail as well.
  EXPECT_EQ(sha256(message), std::optional<Sha256Digest>(schema_fingerprint()));
}

// One faulty header: `edit` breaks one or more rules of a valid header, and `expected` is the
// single error the reader must give.
struct HeaderCase {
  const char* name;
  std::function<void(ArtifactHeader&)> edit;
  ModelError expected;
};

// Every header rule, and where two rules break at once, the first in check
// order wins.
TEST(ReadModelArtifact, HeaderRulesFailInTheirOrderWithTheirValues) {
  // The first group breaks one rule at a time, the second two. Near misses tell similar rules
  // apart: element type 3 is unknown and gives unsupported_element_type, while 2 is known but
  // belongs to another row and gives field 5. A parameter count of 16385 exceeds the limit, while
  // 3648 is under it but wrong for experiment 10 and gives field 7. Field numbers do not follow
  // check order, and two rules can share one: schema revision and schema fingerprint both report
  // 3.
  HeaderCase cases[] = {
      {"magic", [](ArtifactHeader& h) { h.magic[7] = 'X'; }, ModelError::bad_magic()},
      {"format version", [](ArtifactHeader& h) { h.format_version = 2; }, ModelError::unsupported_format_version(2)},
      {"header revision", [](ArtifactHeader& h) { h.header_revision = 0; }, ModelError::invalid_header_field(4)},
      {"schema revision", [](ArtifactHeader& h) { h.schema_revision = 2; }, ModelError::invalid_header_field(3)},
      {"experiment 0", [](ArtifactHeader& h) { h.experiment = 0; }, ModelError::invalid_header_field(0)},
      {"experiment 11", [](ArtifactHeader& h) { h.experiment = 11; }, ModelError::invalid_header_field(0)},
      {"model family", [](ArtifactHeader& h) { h.model_family = 2; }, ModelError::invalid_header_field(1)},
      {"representation", [](ArtifactHeader& h) { h.representation = 0; }, ModelError::invalid_header_field(2)},
      {"element type 3", [](ArtifactHeader& h) { h.element_type = 3; }, ModelError::unsupported_element_type(3)},
      {"element type 0", [](ArtifactHeader& h) { h.element_type = 0; }, ModelError::unsupported_element_type(0)},
      {"element type of the other row", [](ArtifactHeader& h) { h.element_type = 2; },
       ModelError::invalid_header_field(5)},
      {"feature count", [](ArtifactHeader& h) { h.feature_count = 11; }, ModelError::invalid_header_field(6)},
      {"parameter count above limit", [](ArtifactHeader& h) { h.parameter_count = 16385; },
       ModelError::limit_exceeded(2, 16384, 16385)},
      {"parameter count of another row", [](ArtifactHeader& h) { h.parameter_count = 3648; },
       ModelError::invalid_header_field(7)},
      {"header bytes", [](ArtifactHeader& h) { h.header_bytes = 129; }, ModelError::invalid_header_field(12)},
      {"threshold above 1", [](ArtifactHeader& h) { h.threshold = std::nextafter(1.0, 2.0); },
       ModelError::invalid_threshold()},
      {"threshold below 0", [](ArtifactHeader& h) { h.threshold = -std::numeric_limits<double>::denorm_min(); },
       ModelError::invalid_threshold()},
      {"threshold NaN", [](ArtifactHeader& h) { h.threshold = NaN; }, ModelError::invalid_threshold()},
      {"threshold +inf", [](ArtifactHeader& h) { h.threshold = INF; }, ModelError::invalid_threshold()},
      {"threshold -inf", [](ArtifactHeader& h) { h.threshold = -INF; }, ModelError::invalid_threshold()},
      {"schema fingerprint", [](ArtifactHeader& h) { h.schema_fingerprint[31] ^= 1; },
       ModelError::invalid_header_field(3)},
      {"reserved", [](ArtifactHeader& h) { h.reserved = 1; }, ModelError::invalid_header_field(4)},
      {"parameter bytes", [](ArtifactHeader& h) { h.parameter_bytes = 14592; }, ModelError::invalid_header_field(13)},

      {"magic before format version",
       [](ArtifactHeader& h) {
         // The version 9 would give unsupported_format_version, but a file with the wrong magic is
         // not judged any further.
         h.magic[0] = 't';
         h.format_version = 9;
       },
       ModelError::bad_magic()},
      {"experiment before its row",
       [](ArtifactHeader& h) {
         // Experiment 12 has no row to compare the other fields with, so it must be refused before
         // the element type is looked at.
         h.experiment = 12;
         h.element_type = 7;
       },
       ModelError::invalid_header_field(0)},
      {"family before element type",
       [](ArtifactHeader& h) {
         // Element type 3 alone gives unsupported_element_type(3); here the family check comes
         // first.
         h.model_family = 0;
         h.element_type = 3;
       },
       ModelError::invalid_header_field(1)},
      {"element type set before feature count",
       [](ArtifactHeader& h) {
         // Whether the element type is a known one is settled before the feature count is
         // compared.
         h.element_type = 4;
         h.feature_count = 1;
       },
       ModelError::unsupported_element_type(4)},
      {"parameter limit before the row's count",
       [](ArtifactHeader& h) { h.parameter_count = 20000; },
       ModelError::limit_exceeded(2, 16384, 20000)},
      {"parameter count before header bytes",
       [](ArtifactHeader& h) {
         // A count of 1 is within the limit, so the error comes from the comparison with the row,
         // ahead of field 12 for the header size.
         h.parameter_count = 1;
         h.header_bytes = 0;
       },
       ModelError::invalid_header_field(7)},
      {"threshold before schema fingerprint",
       [](ArtifactHeader& h) {
         // The fingerprint would report field 3, so invalid_threshold shows that the threshold is
         // tested earlier.
         h.threshold = NaN;
         h.schema_fingerprint = {};
       },
       ModelError::invalid_threshold()},
      {"reserved before parameter bytes",
       [](ArtifactHeader& h) {
         // Header revision also reports field 4, but it is left valid here, so the error can only
         // come from the reserved field.
         h.reserved = 5;
         h.parameter_bytes = 0;
       },
       ModelError::invalid_header_field(4)},
  };
  const auto valid = artifact_of(sample_model());
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // `valid` is const and stays intact, so no case inherits an earlier edit.
    expect_error(read(with_header(valid, c.edit)), c.expected);
  }
}

TEST(ReadModelArtifact, ThresholdBoundsAreInclusiveAndNegativeZeroPasses) {
  const auto valid = artifact_of(sample_model());
  // Only values outside [0, 1] are refused. Negative zero compares equal to zero, so it is in
  // range even though its sign bit is set.
  for (double threshold : {-0.0, 0.0, 1.0}) {
    const auto result = read(with_header(valid, [&](ArtifactHeader& h) { h.threshold = threshold; }));
    ASSERT_TRUE(result.ok()) << threshold << ": " << describe(error_of(result));
    // The bits are compared because -0.0 == 0.0 would hide a reader that dropped the sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value_of(result).threshold), std::bit_cast<std::uint64_t>(threshold));
  }
}

// Experiments 1 to 9 are checked in full and refused only by their family.
TEST(ReadModelArtifact, WellFormedArtifactsOfOtherFamiliesAreUnsupported) {
  for (const ArtifactKind& kind : ARTIFACT_KINDS) {
    if (kind.model_family == MODEL_FAMILY_SIAMESE_CNN) {
      continue;
    }
    SCOPED_TRACE("experiment " + std::to_string(kind.experiment));
    const auto file = zero_artifact(valid_artifact_header(kind));
    expect_error(read(file), ModelError::unsupported_model_family(kind.model_family));
    if (kind.experiment == 4) {
      // 128 header bytes, 96 parameter bytes and a 32-byte trailer.
      EXPECT_EQ(file.size(), 256u);
    }
  }
}

// Covers rules the experiment-10 artifact cannot reach. The tree kind does not fix its parameter
// bytes to one value, which lets a header imply lengths up to the end of the 64-bit range. Header
// and trailer add 160 bytes: UINT64_MAX - 160 gives a total of exactly UINT64_MAX and meets the
// file limit, while UINT64_MAX - 159 would wrap to 0 and must be reported as an overflow.
TEST(ReadModelArtifact, RulesOfTheOtherKinds) {
  const auto linear = zero_artifact(valid_artifact_header(ARTIFACT_KINDS[3]));
  const auto trees = zero_artifact(valid_artifact_header(ARTIFACT_KINDS[4]));
  struct Case {
    const char* name;
    // A reference, so `linear` and `trees` must outlive the table.
    const std::vector<std::uint8_t>& file;
    std::function<void(ArtifactHeader&)> edit;
    ModelError expected;
  };
  Case cases[] = {
      {"vocabulary digest outside experiment 10", linear, [](ArtifactHeader& h) { h.vocabulary_digest[5] = 1; },
       ModelError::invalid_header_field(11)},
      {"tree ensemble with 2 parameters", trees, [](ArtifactHeader& h) { h.parameter_count = 2; },
       ModelError::invalid_header_field(7)},
      {"tree ensemble over the parameter limit", trees, [](ArtifactHeader& h) { h.parameter_count = 16385; },
       ModelError::limit_exceeded(2, 16384, 16385)},
      {"tree ensemble with 47 parameter bytes", trees, [](ArtifactHeader& h) { h.parameter_bytes = 47; },
       ModelError::invalid_header_field(13)},
      {"largest length that fits meets the file limit", trees,
       [](ArtifactHeader& h) { h.parameter_bytes = UINT64_MAX - 160; },
       ModelError::limit_exceeded(0, 1048576, UINT64_MAX)},
      {"one more overflows", trees, [](ArtifactHeader& h) { h.parameter_bytes = UINT64_MAX - 159; },
       ModelError::length_overflow()},
      {"largest length overflows", trees, [](ArtifactHeader& h) { h.parameter_bytes = UINT64_MAX; },
       ModelError::length_overflow()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(read(with_header(c.file, c.edit)), c.expected);
  }
  // A larger tree section is allowed and its length is checked like any other.
  const auto bigger = with_header(trees, [](ArtifactHeader& h) { h.parameter_bytes = 64; });
  // The file has 128 + 48 + 32 = 208 bytes and the header now implies 128 + 64 + 32 = 224, so 16
  // are lacking at offset 208.
  expect_error(read(bigger), ModelError::truncated(208, 16, 0));
}

TEST(ReadModelArtifact, FileLengthMustMatchTheHeader) {
  const auto valid = artifact_of(sample_model());
  ASSERT_EQ(valid.size(), 14756u);
  // `n` must not exceed the size of `valid`, or the end iterator would run past the vector.
  auto prefix = [&](std::size_t n) { return std::vector<std::uint8_t>(valid.begin(), valid.begin() + n); };
  auto longer = valid;
  longer.push_back(0);
  const std::vector<std::uint8_t> garbage(127, 0xEE);

  // The error carries the offset, the bytes needed there and the bytes available. These bytes have
  // no valid magic either, so the length of the header is checked before its content.
  expect_error(read(garbage), ModelError::truncated(0, 128, 127));
  expect_error(read({}), ModelError::truncated(0, 128, 0));
  // A complete header with nothing after it: 14756 - 128 = 14628 bytes are lacking.
  expect_error(read(prefix(128)), ModelError::truncated(128, 14628, 0));
  expect_error(read(prefix(14755)), ModelError::truncated(14755, 1, 0));
  expect_error(read(longer), ModelError::trailing_data(1));

  expect_error(read(valid, {16384, 14755}), ModelError::limit_exceeded(0, 14755, 14756));
  // Both limits equal the artifact's own values, which shows that they are inclusive.
  EXPECT_TRUE(read(valid, {3649, 14756}).ok());
  // The limit applies to the length the header implies, before the file's own.
  expect_error(read(prefix(200), {16384, 14755}), ModelError::limit_exceeded(0, 14755, 14756));
}

TEST(ReadModelArtifact, TrailerMustBeTheDigestOfHeaderAndParameters) {
  const auto valid = artifact_of(sample_model());
  // The offsets are a byte of the first parameter, the last parameter byte, and the first and last
  // trailer bytes. Offset 130 lies in the padding row, where the flipped bit would give a nonzero
  // padding error if values were checked before the digest.
  for (std::size_t offset : {std::size_t{0} + 130, std::size_t{14723}, std::size_t{14724}, std::size_t{14755}}) {
    SCOPED_TRACE(offset);
    auto altered = valid;
    altered[offset] ^= 0x01;
    expect_error(read(altered), ModelError::digest_mismatch());
  }
  // A header change with the old trailer fails at the digest, not later.
  auto relabelled = valid;
  // Flips the lowest bit of the threshold, which stays near 0.625 and so passes the header rules.
  relabelled[artifact_offset::threshold] ^= 0x01;
  expect_error(read(relabelled), ModelError::digest_mismatch());
}

struct ValueCase {
  const char* name;
  std::function<void(CnnModel&)> edit;
  ModelError expected;
};

// The block numbers 12 to 16 stand for embedding, conv weight, conv bias, head weight and head
// bias, and the index counts within the block. The whole embedding is searched for non-finite
// values before its padding row is tested for zero.
TEST(ReadModelArtifact, ModelValuesAreCheckedBlockByBlock) {
  constexpr float fNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float fINF = std::numeric_limits<float>::infinity();
  // A quiet NaN with extra low bits set, so a reader that reported some standard NaN would be
  // caught.
  const std::uint32_t payload_nan_bits = 0x7FC01234u;
  ValueCase cases[] = {
      {"NaN in padding row is non-finite first", [&](CnnModel& m) { m.embedding()[3] = fNaN; },
       ModelError::non_finite_parameter(12, 3)},
      {"infinity at the last embedding value", [&](CnnModel& m) { m.embedding()[2047] = -fINF; },
       ModelError::non_finite_parameter(12, 2047)},
      {"non-finite anywhere in the embedding before padding",
       [&](CnnModel& m) {
         // Index 1 breaks the padding rule and comes first, yet the NaN at 100, outside the
         // padding row, must be reported.
         m.embedding()[1] = 2.0f;
         m.embedding()[100] = fNaN;
       },
       ModelError::non_finite_parameter(12, 100)},
      {"nonzero padding column", [&](CnnModel& m) { m.embedding()[5] = 1e-30f; },
       ModelError::nonzero_padding_embedding(5)},
      {"first nonzero padding column",
       [&](CnnModel& m) {
         // Written in descending order; the lower index, 9, must win.
         m.embedding()[15] = 1.0f;
         m.embedding()[9] = -1.0f;
       },
       ModelError::nonzero_padding_embedding(9)},
      {"padding before conv weights",
       [&](CnnModel& m) {
         m.embedding()[0] = 1.0f;
         m.conv_weight()[0] = fNaN;
       },
       ModelError::nonzero_padding_embedding(0)},
      {"conv weight", [&](CnnModel& m) { m.conv_weight()[1535] = fINF; }, ModelError::non_finite_parameter(13, 1535)},
      {"conv bias", [&](CnnModel& m) { m.conv_bias()[31] = fNaN; }, ModelError::non_finite_parameter(14, 31)},
      {"conv bias before head weight",
       [&](CnnModel& m) {
         // Conv bias precedes head weight, so block 14 is reported although both hold a NaN.
         m.head_weight()[0] = fNaN;
         m.conv_bias()[7] = fNaN;
       },
       ModelError::non_finite_parameter(14, 7)},
      {"head weight", [&](CnnModel& m) { m.head_weight()[0] = -fINF; }, ModelError::non_finite_parameter(15, 0)},
      {"head bias keeps its bits", [&](CnnModel& m) { m.head_bias() = std::bit_cast<float>(payload_nan_bits); },
       ModelError::non_finite_parameter(16, 0, payload_nan_bits)},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    CnnModel model = sample_model();
    c.edit(model);
    // artifact_of seals the edited model, so the digest matches and the value checks are reached.
    expect_error(read(artifact_of(model)), c.expected);
  }
}

// The padding rule compares values, not bits: -0.0 equals zero and passes, and the reader hands it
// on with its sign.
TEST(ReadModelArtifact, NegativeZeroInThePaddingRowIsAccepted) {
  CnnModel model = sample_model();
  for (std::size_t d = 0; d < CnnModel::EMBEDDING_WIDTH; ++d) {
    model.embedding()[d] = -0.0f;
  }
  const auto result = read(artifact_of(model));
  ASSERT_TRUE(result.ok()) << describe(error_of(result));
  EXPECT_TRUE(std::signbit(value_of(result).embedding()[0]));
}

}  // namespace
}  // namespace tessor
