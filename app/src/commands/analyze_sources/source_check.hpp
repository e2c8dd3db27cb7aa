#pragma once
// The command layer's own check of one submitted source, before the engine
// sees it: the size limit first, then emptiness.

#include <string_view>

#include "app/src/errors/app_error.hpp"
#include "base/result.hpp"

namespace tessor {

// True when `text` is empty or every character is Unicode White_Space
// (U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000). Bytes that are not valid UTF-8 count as
// content.
bool is_blank(std::string_view text) noexcept;

// `letter` is 'A' or 'B' and picks the message. CABREL_SOURCE_TOO_LARGE above
// 65,536 bytes, else CABREL_EMPTY_SOURCE when blank.
Result<Unit, AppError> validate_source(std::string_view text, char letter) noexcept;

}  // namespace tessor
