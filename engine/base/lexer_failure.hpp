#pragma once
// The two ways a scan can fail. Everything else about a source, well formed
// or not, still yields a token list.

#include <cstddef>
#include <cstdint>

namespace tessor {

struct LexerFailure {
  enum class Reason : std::uint8_t {
    SourceTooLarge,  // size: actual length, limit_or_alignment: the byte limit
    OutOfMemory,     // size: requested bytes, limit_or_alignment: their alignment
  };

  Reason reason;
  std::size_t size;
  std::size_t limit_or_alignment;

  friend bool operator==(const LexerFailure&, const LexerFailure&) = default;
};

}  // namespace tessor
