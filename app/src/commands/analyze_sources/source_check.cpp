/*
 * Decides whether a submitted text may go on to the engine, by byte count and then by a scan for
 * content. The scan steps over whole UTF-8 encodings and stops at the first byte that starts no
 * white space character.
 */
#include "app/src/commands/analyze_sources/source_check.hpp"

#include <cstdint>

#include "app/src/deployment_constants.hpp"
#include "app/src/errors/error_table.hpp"

namespace tessor {
namespace {

// Bytes of the White_Space character that starts at `p`, or 0 when none does.
std::size_t white_space_length(const unsigned char* p, std::size_t available) noexcept {
  // Needs at least one available byte; the loop in is_blank calls only while some are left.
  const unsigned char lead = p[0];
  if (lead == 0x20 || (lead >= 0x09 && lead <= 0x0D)) return 1;
  if (lead == 0xC2 && available >= 2) {
    return (p[1] == 0x85 || p[1] == 0xA0) ? 2 : 0;  // U+0085, U+00A0
  }
  // The remaining candidates all take three bytes, so a truncated tail such as E2 80 counts as
  // content.
  if (available < 3) return 0;
  if (lead == 0xE1) return (p[1] == 0x9A && p[2] == 0x80) ? 3 : 0;  // U+1680
  if (lead == 0xE3) return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;  // U+3000
  if (lead != 0xE2) return 0;
  if (p[1] == 0x80) {
    const unsigned char last = p[2];
    // U+2000..U+200A, U+2028, U+2029, U+202F
    return ((last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF) ? 3 : 0;
  }
  return (p[1] == 0x81 && p[2] == 0x9F) ? 3 : 0;  // U+205F
}

}  // namespace

bool is_blank(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left != 0) {
    const std::size_t length = white_space_length(p, left);
    if (length == 0) return false;
    p += length;
    left -= length;
  }
  return true;
}

Result<Unit, AppError> validate_source(std::string_view text, char letter) noexcept {
  const bool is_a = letter == 'A';
  // Testing the size first also bounds the scan below.
  if (text.size() > deployment::MAX_SOURCE_BYTES) {
    return fail(is_a ? app_errors::SOURCE_A_TOO_LARGE : app_errors::SOURCE_B_TOO_LARGE);
  }
  if (is_blank(text)) return fail(is_a ? app_errors::SOURCE_A_EMPTY : app_errors::SOURCE_B_EMPTY);
  return Unit{};
}

}  // namespace tessor
