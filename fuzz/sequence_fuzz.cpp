// Valid UTF-8 sources through the token-sequence builder with a small fixed
// vocabulary, checking what every record must satisfy: counts that add up,
// a mask that is the window rule, ids in range, each kept id the binary
// search's answer for its token, padding exactly after the kept tokens.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/lexer.hpp"
#include "base/utf8.hpp"
#include "representation/token_representation.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// No "STRING" entry and few keywords, so unknown tokens are common.
tessor::VocabularyTable small_vocabulary() {
  std::vector<tessor::VocabularyEntry> entries = {
      {"IDENT", 900, 2}, {"NUMBER", 500, 3}, {"(", 400, 4},   {")", 400, 5},    {"=", 300, 6},
      {".", 250, 7},     {",", 200, 8},      {":", 200, 9},   {"def", 100, 10}, {"return", 100, 11},
      {"+=", 50, 12},    {"...", 40, 13},    {"**=", 30, 14}, {"\xc3\xa9", 1, 15}};
  auto table = tessor::build_vocabulary_table(std::move(entries));
  require(table.ok());
  return std::move(table).value();
}

const tessor::VocabularyTable& vocabulary() {
  static const tessor::VocabularyTable table = small_vocabulary();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string source = tessor::is_valid_utf8(raw) ? std::string(raw) : tessor::replace_invalid_utf8(raw);

  auto built = tessor::build_token_sequence(source, vocabulary());
  auto scanned = tessor::scan_python_tokens(source);
  require(built.ok() == scanned.ok());
  if (!built.ok()) {
    require(built.error().reason() == tessor::RepresentationReason::lexer_error);
    return 0;
  }
  const tessor::TokenRepresentation& r = built.value();
  const tessor::TokenList& tokens = scanned.value();

  require(r.token_count == tokens.size());
  require(r.retained_tokens() + r.padding_tokens() == tessor::SEQUENCE_LENGTH);
  require(r.truncated() == (tokens.size() > tessor::SEQUENCE_LENGTH));
  require(r.vocabulary_digest == vocabulary().digest());

  const std::size_t kept = r.retained_tokens();
  std::uint64_t unknown = 0;
  for (std::size_t j = 0; j < tessor::SEQUENCE_LENGTH; ++j) {
    const std::uint8_t id = r.token_ids[j];
    require(id < tessor::VOCABULARY_SIZE);
    if (j >= kept) {
      require(id == tessor::PAD_ID);
      continue;
    }
    const std::size_t t = r.truncated() && j >= tessor::HEAD_TOKENS ? tokens.size() - tessor::SEQUENCE_LENGTH + j : j;
    const tessor::VocabularyEntry* entry = tessor::vocabulary_lookup(vocabulary(), tessor::vocabulary_key(source, tokens[t]));
    require(id == (entry != nullptr ? entry->id : tessor::UNK_ID));
    unknown += id == tessor::UNK_ID ? 1 : 0;
  }
  require(r.unknown_tokens == unknown);

  const tessor::WindowMask mask = tessor::valid_window_mask(r);
  std::uint64_t valid = 0;
  for (std::size_t p = 0; p < tessor::WINDOW_POSITIONS; ++p) {
    require(mask[p] == (tessor::window_is_valid(r, p) ? 1 : 0));
    // An untruncated sequence has no valid window over padding.
    if (mask[p] != 0 && !r.truncated()) require(r.token_ids[p + 2] != tessor::PAD_ID);
    valid += mask[p];
  }
  require(valid == r.valid_windows());
  return 0;
}
