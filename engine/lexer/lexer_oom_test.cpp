// The token list's allocation failing: this executable replaces the global
// allocation functions so a test can refuse requests of a given size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "lexer/lexer.hpp"

namespace {

// Requests of at least this many bytes fail while armed.
thread_local std::size_t refuse_from = 0;

void* allocate(std::size_t size) {
  if (refuse_from != 0 && size >= refuse_from) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

class RefuseLargeAllocations {
 public:
  explicit RefuseLargeAllocations(std::size_t bytes) { refuse_from = bytes; }
  ~RefuseLargeAllocations() { refuse_from = 0; }
  RefuseLargeAllocations(const RefuseLargeAllocations&) = delete;
  RefuseLargeAllocations& operator=(const RefuseLargeAllocations&) = delete;
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tessor {
namespace {

void expect_out_of_memory(const std::string& source, std::size_t refused_from) {
  std::optional<Result<TokenList, LexerFailure>> scanned;
  {
    RefuseLargeAllocations guard(refused_from);
    scanned.emplace(scan_python_tokens(source));
  }
  ASSERT_FALSE(*scanned) << "refusing from " << refused_from;
  const LexerFailure& failure = scanned->error();
  EXPECT_EQ(failure.reason, LexerFailure::Reason::OutOfMemory);
  EXPECT_GE(failure.size, refused_from);
  EXPECT_EQ(failure.size % sizeof(Token), 0u);
  EXPECT_EQ(failure.limit_or_alignment, alignof(Token));
}

TEST(LexerOutOfMemory, FirstAllocationRefused) {
  expect_out_of_memory("x = 1", 1);
}

TEST(LexerOutOfMemory, GrowthRefusedMidScan) {
  // One-byte tokens outgrow any first estimate; refuse the growth only.
  const std::string dense(4000, ',');
  const auto unrestricted = scan_python_tokens(dense);
  ASSERT_TRUE(unrestricted);
  ASSERT_EQ(unrestricted->size(), dense.size());
  expect_out_of_memory(dense, 4000 * sizeof(Token) / 2);
}

TEST(LexerOutOfMemory, ScanSucceedsWhenOnlyLargerRequestsFail) {
  const std::string source = "def f(x):\n    return x + 1\n";
  std::optional<Result<TokenList, LexerFailure>> scanned;
  {
    // No list is ever larger than one token per source byte.
    RefuseLargeAllocations guard(source.size() * sizeof(Token) + 1);
    scanned.emplace(scan_python_tokens(source));
  }
  ASSERT_TRUE(*scanned);
  EXPECT_EQ((*scanned)->size(), 10u);
}

}  // namespace
}  // namespace tessor
