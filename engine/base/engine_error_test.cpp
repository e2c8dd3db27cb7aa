/*
 * Pins the numbers, details and move behaviour of the engine's error types. Compile-time
 * assertions cover copying and moving, one table test runs the EngineError factories against their
 * expected kind numbers, and the rest follow details through nested errors and check the errno
 * classification and the reason numbering.
 */
#include "base/engine_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <type_traits>

namespace tessor {
namespace {

// A copyable member type would not make these fail, since the copy constructors are deleted
// explicitly; removing that deletion might.
static_assert(!std::is_copy_constructible_v<EngineError>);
static_assert(std::is_nothrow_move_constructible_v<EngineError>);
static_assert(!std::is_copy_constructible_v<ModelError>);
static_assert(!std::is_copy_constructible_v<RepresentationError>);

TEST(EngineError, KindsAreNumberedInTableOrder) {
  struct Case {
    EngineError error;
    std::uint8_t kind;
  };
  // A plain array lets each move-only error be built in place. A std::vector filled from an
  // initializer list would have to copy its elements and would not compile.
  Case cases[] = {
      {EngineError::configuration(ConfigurationError::plain(9, ConfigurationError::Reason::unsupported_experiment)), 0},
      {EngineError::source_validation(SourceValidationError::too_large(SourceSide::B, 65537, 65536)), 1},
      {EngineError::artifact(ModelError::digest_mismatch()), 2},
      {EngineError::experiment_mismatch(10, 9), 3},
      {EngineError::missing_vocabulary(), 4},
      {EngineError::unexpected_vocabulary(), 5},
      {EngineError::vocabulary_io(PlatformIoError::from_errno(ENOENT)), 6},
      {EngineError::vocabulary_too_large(1048576), 7},
      {EngineError::vocabulary(VocabularyFailure::malformed_document()), 8},
      {EngineError::vocabulary_mismatch(), 9},
      {EngineError::representation(RepresentationError::plain(RepresentationReason::missing_vocabulary)), 10},
      {EngineError::inference(ModelError::invalid_probability()), 11},
      {EngineError::allocation(4096, 1), 12},
  };
  // Iterates by reference because a Case holds an EngineError and so cannot be copied.
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.kind_number(), c.kind);
  }
}

TEST(EngineError, DetailsKeepTheirValues) {
  // 65537 is one above the limit of 65536, and two different numbers show a swap of length and
  // limit.
  EngineError source = EngineError::source_validation(SourceValidationError::too_large(SourceSide::B, 65537, 65536));
  const auto* detail = source.detail_as<SourceValidationError>();
  // ASSERT rather than EXPECT: the test must stop here, or the next lines would dereference null.
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->side, SourceSide::B);
  EXPECT_EQ(detail->length, 65537u);
  EXPECT_EQ(detail->limit, 65536u);

  // Nests three levels: the I/O error sits in a ModelError, which sits in the EngineError.
  EngineError io = EngineError::artifact(ModelError::io_failure(
      PlatformIoError::synthetic(IoErrorKind::InvalidData, "reader returned an invalid byte count")));
  const auto* model = io.detail_as<ModelError>();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->io_error().has_value());
  EXPECT_EQ(model->io_error()->kind(), IoErrorKind::InvalidData);
  EXPECT_EQ(model->io_error()->message(), "reader returned an invalid byte count");

  // Moving hands the owned I/O error over whole.
  EngineError moved = std::move(io);
  // Fetched again from the new object, because the earlier pointer still refers to the moved-from
  // one.
  const auto* moved_model = moved.detail_as<ModelError>();
  ASSERT_NE(moved_model, nullptr);
  ASSERT_TRUE(moved_model->io_error().has_value());
  EXPECT_EQ(moved_model->io_error()->kind(), IoErrorKind::InvalidData);
  drop_engine_error(std::move(moved));
}

TEST(EngineError, RepresentationReasonsFollowTheFixedOrder) {
  EXPECT_EQ(static_cast<int>(RepresentationReason::lexer_error), 0);
  EXPECT_EQ(static_cast<int>(RepresentationReason::missing_vocabulary), 15);
  // artifact_io is the last reason, number 27, so 27 + 1 must equal the count of 28. Adding a
  // reason after it needs this line changed as well.
  EXPECT_EQ(static_cast<std::size_t>(RepresentationReason::artifact_io) + 1, REPRESENTATION_REASON_COUNT);
}

TEST(PlatformIoError, ClassifiesTheKindsTheReadLoopsActOn) {
  EXPECT_EQ(PlatformIoError::from_errno(EINTR).kind(), IoErrorKind::Interrupted);
  EXPECT_EQ(PlatformIoError::from_errno(EPIPE).kind(), IoErrorKind::BrokenPipe);
  EXPECT_EQ(PlatformIoError::from_errno(ENOENT).kind(), IoErrorKind::NotFound);
  // EIO has no case of its own and becomes Other, yet the next check shows that the errno itself
  // is kept.
  EXPECT_EQ(PlatformIoError::from_errno(EIO).kind(), IoErrorKind::Other);
  EXPECT_EQ(PlatformIoError::from_errno(EIO).error_number(), EIO);
}

}  // namespace
}  // namespace tessor
