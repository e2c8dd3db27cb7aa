// Keyword test: a binary search of the sorted table, narrowed first to the
// entries that share the identifier's first byte so the common case (not a
// keyword) costs a couple of loads.

#include <algorithm>
#include <array>
#include <cstdint>

#include "lexer/lexer.hpp"

namespace tessor {
namespace {

static_assert(std::is_sorted(PYTHON_KEYWORDS.begin(), PYTHON_KEYWORDS.end()),
              "keyword lookup relies on byte order");

constexpr std::size_t SHORTEST_KEYWORD = 2;
constexpr std::size_t LONGEST_KEYWORD = 8;

struct Span {
  std::uint8_t begin = 0;
  std::uint8_t end = 0;
};

// For each first byte, the entries of PYTHON_KEYWORDS that start with it.
constexpr std::array<Span, 128> make_spans() {
  std::array<Span, 128> spans{};
  for (std::size_t i = 0; i < PYTHON_KEYWORDS.size(); ++i) {
    Span& span = spans[static_cast<unsigned char>(PYTHON_KEYWORDS[i][0])];
    if (span.begin == span.end) span.begin = static_cast<std::uint8_t>(i);
    span.end = static_cast<std::uint8_t>(i + 1);
  }
  return spans;
}

constexpr std::array<Span, 128> SPANS = make_spans();

}  // namespace

bool is_python_keyword(std::string_view text) {
  if (text.size() < SHORTEST_KEYWORD || text.size() > LONGEST_KEYWORD) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= SPANS.size()) return false;
  const Span span = SPANS[first];
  return std::binary_search(PYTHON_KEYWORDS.begin() + span.begin,
                            PYTHON_KEYWORDS.begin() + span.end, text);
}

}  // namespace tessor
