#pragma once
// Numeric literals. Only the shape is read (no value, no validity check);
// an "_" belongs to a number only between two digits of the same part.

#include "lexer/byte_class.hpp"
#include "lexer/cursor.hpp"

namespace tessor::lexer_detail {

// digit ("_"? digit)*, with digits of the class `digit_flag`. Consumes
// nothing and answers false when no digit is at the cursor.
inline bool eat_digits(Cursor& cursor, std::uint8_t digit_flag) {
  const unsigned char* p = cursor.position();
  const unsigned char* const end = cursor.end();
  if (p == end || !has_flag(*p, digit_flag)) return false;
  ++p;
  for (;;) {
    if (p != end && has_flag(*p, digit_flag)) {
      ++p;
    } else if (end - p >= 2 && *p == '_' && has_flag(p[1], digit_flag)) {
      p += 2;
    } else {
      break;
    }
  }
  cursor.move_to(p);
  return true;
}

inline std::uint8_t radix_digit_flag(unsigned char marker) {
  switch (marker) {
    case 'b': case 'B': return BINARY_DIGIT;
    case 'o': case 'O': return OCTAL_DIGIT;
    case 'x': case 'X': return HEX_DIGIT;
    default: return 0;
  }
}

// At a digit, or at a point followed by a digit.
inline void scan_number(Cursor& cursor) {
  if (cursor.first() == '0' && cursor.remaining() >= 2) {
    if (const std::uint8_t digit_flag = radix_digit_flag(cursor.second())) {
      Cursor digits = cursor;
      digits.bump(cursor.remaining() >= 3 && cursor.third() == '_' ? 3 : 2);
      if (eat_digits(digits, digit_flag)) {
        cursor = digits;
      } else {
        cursor.bump();  // "0x", "0b2": the zero alone
      }
      return;
    }
  }

  eat_digits(cursor, DECIMAL_DIGIT);
  if (cursor.first() == '.') {
    cursor.bump();
    eat_digits(cursor, DECIMAL_DIGIT);
  }
  if (const unsigned char e = cursor.first(); e == 'e' || e == 'E') {
    Cursor exponent = cursor;
    const unsigned char sign = cursor.second();
    exponent.bump(sign == '+' || sign == '-' ? 2 : 1);
    if (eat_digits(exponent, DECIMAL_DIGIT)) cursor = exponent;
  }
  if (const unsigned char j = cursor.first(); j == 'j' || j == 'J') cursor.bump();
}

}  // namespace tessor::lexer_detail
