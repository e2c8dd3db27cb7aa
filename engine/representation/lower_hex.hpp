#pragma once
// Lower-case hexadecimal text to bytes, as the vocabulary document writes
// token keys and its digest: two digits per byte, high nibble first, 0-9 and
// a-f only.

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "base/vocabulary_failure.hpp"
#include "representation/sha256.hpp"

namespace tessor {

// Odd length or any other byte: invalid_hex. The empty text gives no bytes.
Result<std::string, VocabularyFailure> decode_lower_hex(std::string_view text) noexcept;

// Exactly 64 bytes of text (else invalid_digest_length), then decode_lower_hex.
Result<Sha256Digest, VocabularyFailure> decode_vocabulary_digest(std::string_view text) noexcept;

}  // namespace tessor
