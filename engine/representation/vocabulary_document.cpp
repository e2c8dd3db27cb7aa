/*
 * Turns the text of a vocabulary document into a checked table or one failure. The text is first
 * read into a plain record, then the header fields, the entry count and the stored digest are
 * checked, the tokens are decoded from hex, and the table is built from them. Last, the digest
 * computed from the built table is compared with the stored one. The first failed check decides
 * the answer, so the order of the steps is part of the behaviour.
 */
#include "representation/vocabulary_document.hpp"

#include <new>
#include <utility>

#include "representation/lower_hex.hpp"
#include "representation/serialized_vocabulary.hpp"

namespace tessor {
namespace {

// Every entry past the most a table holds is refused by count alone, so
// reading never needs to keep more than one beyond that.
constexpr SerializedVocabularyLimits READING_LIMITS{MAX_VOCABULARY_ENTRIES, MAX_TOKEN_HEX_BYTES};

// Handles one entry completely before the next, so the first bad entry is the one reported. Ids
// are passed on unchecked, since build_vocabulary_table judges them over the whole list.
Result<std::vector<VocabularyEntry>, VocabularyFailure> decode_entries(std::vector<SerializedEntry>& serialized) {
  std::vector<VocabularyEntry> entries;
  try {
    entries.reserve(serialized.size());
  } catch (const std::bad_alloc&) {
    return fail(VocabularyFailure::allocation_failed(serialized.size() * sizeof(VocabularyEntry),
                                                     alignof(VocabularyEntry)));
  }
  for (std::size_t p = 0; p < serialized.size(); ++p) {
    SerializedEntry& entry = serialized[p];
    if (entry.token_hex_bytes > MAX_TOKEN_HEX_BYTES) {
      // The reported length is in token bytes, with an odd digit rounded up: 7 digits give 4.
      return fail(VocabularyFailure::token_too_long(p, entry.token_hex_bytes / 2 + entry.token_hex_bytes % 2));
    }
    Result<std::string, VocabularyFailure> decoded = decode_lower_hex(entry.token_hex);
    if (!decoded) return fail(decoded.error());
    std::string& token = decoded.value();
    if (token.empty()) return fail(VocabularyFailure::empty_token(p));
    if (entry.frequency == 0) return fail(VocabularyFailure::zero_frequency(p, token.size()));
    std::string().swap(entry.token_hex);  // the text is done with; keep one copy of each token at a time
    entries.push_back(VocabularyEntry{std::move(token), entry.frequency, entry.id});
  }
  return entries;
}

// Cheap header checks come before any token is decoded. A document with several faults reports the
// earliest: a wrong version hides a wrong pad id.
Result<VocabularyTable, VocabularyFailure> check_and_build(SerializedVocabulary& document) {
  if (document.schema_version != VOCABULARY_SCHEMA_VERSION) {
    return fail(VocabularyFailure::unsupported_schema_version(document.schema_version));
  }
  if (!document.lexical_spec_matches) return fail(VocabularyFailure::lexical_spec_mismatch());
  if (document.vocabulary_size != VOCABULARY_SIZE) {
    return fail(VocabularyFailure::vocabulary_size_mismatch(document.vocabulary_size));
  }
  if (document.pad_id != PAD_ID || document.unk_id != UNK_ID) return fail(VocabularyFailure::special_id_mismatch());
  if (document.entry_count > MAX_VOCABULARY_ENTRIES) {
    return fail(VocabularyFailure::too_many_entries(document.entry_count));
  }
  // Counts bytes of text, two hex digits for each digest byte. Wrong length and wrong digits are
  // thus separate failures.
  if (document.sha256_bytes != 2 * SHA256_DIGEST_BYTES) return fail(VocabularyFailure::invalid_digest_length());
  Result<Sha256Digest, VocabularyFailure> expected = decode_vocabulary_digest(document.sha256);
  if (!expected) return fail(expected.error());

  Result<std::vector<VocabularyEntry>, VocabularyFailure> entries = decode_entries(document.entries);
  if (!entries) return fail(entries.error());
  Result<VocabularyTable, VocabularyFailure> table =
      build_vocabulary_table(std::move(entries).value());
  if (!table) return table;
  // The table computes its digest from its own contents, so a changed token, frequency or id that
  // still passes the list rules is caught here.
  if (table.value().digest() != expected.value()) {
    return fail(VocabularyFailure::vocabulary_digest_mismatch());
  }
  return table;
}

}  // namespace

Result<VocabularyTable, VocabularyFailure> parse_vocabulary_json(std::string_view document) noexcept {
  if (document.size() > MAX_VOCABULARY_DOCUMENT_BYTES) {
    return fail(VocabularyFailure::document_too_large(document.size()));
  }
  Result<SerializedVocabulary, SerializedVocabularyFault> read = read_serialized_vocabulary(document, READING_LIMITS);
  if (!read) {
    if (read.error() == SerializedVocabularyFault::out_of_memory) {
      // The reader's own buffers were refused; how much it asked for is not told.
      return fail(VocabularyFailure::allocation_failed(0, 0));
    }
    return fail(VocabularyFailure::malformed_document());
  }
  // The function is noexcept, so an allocation failure that escaped from here would end the
  // program. It becomes an ordinary failure with sizes of 0, as the amount is not known.
  try {
    return check_and_build(read.value());
  } catch (const std::bad_alloc&) {
    return fail(VocabularyFailure::allocation_failed(0, 0));
  }
}

// Views the same bytes as characters without copying them, so both overloads give the same answer.
Result<VocabularyTable, VocabularyFailure> parse_vocabulary_json(std::span<const std::uint8_t> document) noexcept {
  return parse_vocabulary_json(
      std::string_view(reinterpret_cast<const char*>(document.data()), document.size()));
}

}  // namespace tessor
