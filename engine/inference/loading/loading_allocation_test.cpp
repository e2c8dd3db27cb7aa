// Refused allocations while reading the model resources. This executable
// replaces the global allocator so that one chosen request size fails.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "inference/loading/bounded_read.hpp"
#include "inference/loading/load_model_artifact.hpp"
#include "inference/loading/loading_test_support.hpp"

namespace {

// Zero means that nothing is refused. The value is atomic because operator new may run on several
// threads; relaxed order is enough since no other data is published through it.
std::atomic<std::size_t> refused_size{0};

// Only an exact match is refused: with refused_size at 7777, requests for 7776 or 7778 bytes still
// reach malloc.
void* allocate(std::size_t size) {
  if (size != 0 && size == refused_size.load(std::memory_order_relaxed)) {
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhaustion here, so an empty request asks for
  // one byte and gets a real pointer.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

// The exception has to be caught here: letting it leave a noexcept function would end the process
// instead of giving the caller null.
void* allocate_nothrow(std::size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Refuses requests of exactly `size` bytes while it lives.
class RefuseAllocationsOf {
 public:
  // Guards must not overlap. The destructor stores 0 rather than the previous size, so an inner
  // guard would also switch off the outer one.
  explicit RefuseAllocationsOf(std::size_t size) { refused_size = size; }
  ~RefuseAllocationsOf() { refused_size = 0; }
  RefuseAllocationsOf(const RefuseAllocationsOf&) = delete;
  RefuseAllocationsOf& operator=(const RefuseAllocationsOf&) = delete;
};

}  // namespace

// The throwing, array and nothrow forms all end in allocate, so a refused size is refused
// whichever of them the code under test uses. Memory comes from malloc, so each replaced delete
// below must hand it to free.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_nothrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_nothrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tessor {
namespace {

using testing::artifact_of;
using testing::manifest_for;
using testing::sample_model;
using testing::sample_vocabulary;
using testing::TemporaryDirectory;

// Hands out its whole size in a single read when the buffer is large enough, and returns 0 from
// then on. It only counts: the bytes of `into` are left as they were.
class OneChunkSource final : public ByteSource {
 public:
  explicit OneChunkSource(std::size_t size) : size_(size) {}
  Result<std::size_t, PlatformIoError> read(std::span<std::uint8_t> into) noexcept override {
    const std::size_t n = std::min(size_, into.size());
    size_ -= n;
    return n;
  }

 private:
  std::size_t size_;
};

TEST(BoundedReadAllocation, RefusedGrowthReportsTheRequestedSize) {
  OneChunkSource source(7777);
  // The refused size equals what the source delivers, so the expected request names 7777 and not
  // the 1048576 passed to the call.
  RefuseAllocationsOf refuse(7777);
  auto result = bounded_read(source, 1048576);
  ASSERT_FALSE(result.ok());
  const auto* request = std::get_if<AllocationRequest>(&testing::error_of(result));
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(*request, (AllocationRequest{7777, 1}));
}

TEST(LoadModelArtifactAllocation, RefusedBuffersFailTheLoadByFile) {
  TemporaryDirectory dir;
  auto vocabulary = sample_vocabulary();
  // A size no other allocation of the load is likely to ask for.
  vocabulary.document.resize(4321, ' ');
  CnnModel model = sample_model();
  // The digests must agree, or the load could fail for a reason other than memory.
  model.vocabulary_digest = vocabulary.digest;
  const auto artifact = artifact_of(model);
  const auto artifact_path = dir.write("E10.bin", artifact);
  const auto vocabulary_path = dir.write("vocabulary.json", vocabulary.document);
  // Loading once with nothing refused shows that the files are good, padding included, so the
  // failures below come from the refusal alone.
  ASSERT_TRUE(load_model_artifact(manifest_for(artifact_path, artifact, vocabulary_path)).ok());

  {
    // The artifact buffer grows to 8,192 and then to the whole file.
    auto manifest = manifest_for(artifact_path, artifact, vocabulary_path);
    // The manifest is built before the guard exists, so hashing and path copies in manifest_for
    // cannot hit the refused size. The guard ends with this block, before the next manifest is
    // made.
    RefuseAllocationsOf refuse(artifact.size());
    auto result = load_model_artifact(std::move(manifest));
    const auto* detail = testing::engine_detail<ModelError>(result, EngineErrorKind::Artifact);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(testing::same_error(*detail, ModelError::allocation_failed(artifact.size(), 1)));
  }
  {
    auto manifest = manifest_for(artifact_path, artifact, vocabulary_path);
    RefuseAllocationsOf refuse(4321);
    auto result = load_model_artifact(std::move(manifest));
    // A refused vocabulary buffer arrives as a plain AllocationRequest under its own kind, while
    // the artifact's is a ModelError under Artifact.
    const auto* detail = testing::engine_detail<AllocationRequest>(result, EngineErrorKind::Allocation);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(*detail, (AllocationRequest{4321, 1}));
  }
}

}  // namespace
}  // namespace tessor
