/*
 * Exposes the internal length lookup to callers, turning its 0 into an empty optional.
 */
#include "lexer/operators.hpp"

#include "lexer/lexer.hpp"

namespace tessor {

std::optional<std::size_t> match_operator(const unsigned char* at, std::size_t available) {
  if (const std::size_t length = lexer_detail::operator_length(at, available)) return length;
  return std::nullopt;
}

}  // namespace tessor
