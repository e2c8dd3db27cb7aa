/*
 * Holds one refusal as a small value: a reason code and two unsigned 64-bit slots. The static
 * factories fill it by position, so the factory fixes what the slots mean for its reason and puts
 * 0 in a slot that the reason has no use for. Building one allocates nothing, so a failed
 * allocation can be reported the same way as any other refusal.
 */
#pragma once
// Why a vocabulary document or entry list was refused. Positions count from 0
// in list order. Each reason uses the two value slots as its factory names them.

#include <cstdint>

namespace tessor {

struct VocabularyFailure {
  // Enumerators number from 0 in listed order, from empty_token = 0 to allocation_failed = 18.
  // Inserting one in the middle shifts the numbers of those after it.
  enum class Reason : std::uint8_t {
    empty_token,
    token_too_long,
    zero_frequency,
    too_many_entries,
    duplicate_token,
    id_out_of_range,
    duplicate_id,
    id_out_of_sequence,
    entries_out_of_order,
    unsupported_schema_version,
    lexical_spec_mismatch,
    vocabulary_size_mismatch,
    special_id_mismatch,
    invalid_hex,
    invalid_digest_length,
    vocabulary_digest_mismatch,
    document_too_large,
    malformed_document,
    allocation_failed,
  };

  // The factories' braces rely on the order reason, first, second. Swapping the two slots would
  // still compile, since they share a type, but would exchange their meanings.
  Reason reason;
  std::uint64_t first = 0;
  std::uint64_t second = 0;

  static VocabularyFailure empty_token(std::uint64_t position) { return {Reason::empty_token, position, 0}; }
  static VocabularyFailure token_too_long(std::uint64_t position, std::uint64_t byte_length) {
    return {Reason::token_too_long, position, byte_length};
  }
  static VocabularyFailure zero_frequency(std::uint64_t position, std::uint64_t token_length) {
    return {Reason::zero_frequency, position, token_length};
  }
  static VocabularyFailure too_many_entries(std::uint64_t count) { return {Reason::too_many_entries, count, 0}; }
  // Both slots are positions here: duplicate_token(2, 7) says entry 7 repeats the token of entry
  // 2.
  static VocabularyFailure duplicate_token(std::uint64_t earlier, std::uint64_t later) {
    return {Reason::duplicate_token, earlier, later};
  }
  static VocabularyFailure id_out_of_range(std::uint64_t position, std::uint64_t id) {
    return {Reason::id_out_of_range, position, id};
  }
  static VocabularyFailure duplicate_id(std::uint64_t position, std::uint64_t id) {
    return {Reason::duplicate_id, position, id};
  }
  // Carries two ids and no position: id_out_of_sequence(5, 7) says 5 was due and 7 was found.
  static VocabularyFailure id_out_of_sequence(std::uint64_t expected, std::uint64_t found) {
    return {Reason::id_out_of_sequence, expected, found};
  }
  static VocabularyFailure entries_out_of_order(std::uint64_t later_position) {
    return {Reason::entries_out_of_order, later_position, 0};
  }
  static VocabularyFailure unsupported_schema_version(std::uint64_t found) {
    return {Reason::unsupported_schema_version, found, 0};
  }
  static VocabularyFailure lexical_spec_mismatch() { return {Reason::lexical_spec_mismatch, 0, 0}; }
  static VocabularyFailure vocabulary_size_mismatch(std::uint64_t found) {
    return {Reason::vocabulary_size_mismatch, found, 0};
  }
  static VocabularyFailure special_id_mismatch() { return {Reason::special_id_mismatch, 0, 0}; }
  static VocabularyFailure invalid_hex() { return {Reason::invalid_hex, 0, 0}; }
  static VocabularyFailure invalid_digest_length() { return {Reason::invalid_digest_length, 0, 0}; }
  static VocabularyFailure vocabulary_digest_mismatch() { return {Reason::vocabulary_digest_mismatch, 0, 0}; }
  static VocabularyFailure document_too_large(std::uint64_t byte_length) {
    return {Reason::document_too_large, byte_length, 0};
  }
  static VocabularyFailure malformed_document() { return {Reason::malformed_document, 0, 0}; }
  static VocabularyFailure allocation_failed(std::uint64_t size, std::uint64_t alignment) {
    return {Reason::allocation_failed, size, alignment};
  }

  // Compares the reason and both slots, so the same reason at two different positions is unequal.
  // The fixed 0 in unused slots keeps them from affecting the result.
  friend bool operator==(const VocabularyFailure&, const VocabularyFailure&) = default;
};

}  // namespace tessor
