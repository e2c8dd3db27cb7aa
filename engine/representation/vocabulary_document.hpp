#pragma once
// Reader of the vocabulary document (vocabulary.json): checks it field by
// field, decodes the tokens and the stored digest, builds the table and
// accepts it only when the table's digest equals the stored one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/result.hpp"
#include "base/vocabulary_failure.hpp"
#include "representation/vocabulary_table.hpp"

namespace tessor {

inline constexpr std::size_t MAX_VOCABULARY_DOCUMENT_BYTES = 33554432;
// A "token_hex" text longer than this cannot decode to MAX_TOKEN_BYTES or fewer.
inline constexpr std::size_t MAX_TOKEN_HEX_BYTES = 2 * MAX_TOKEN_BYTES;

// Only reads `document`. Any bytes give a table or one failure.
Result<VocabularyTable, VocabularyFailure> parse_vocabulary_json(std::span<const std::uint8_t> document) noexcept;
Result<VocabularyTable, VocabularyFailure> parse_vocabulary_json(std::string_view document) noexcept;

}  // namespace tessor
