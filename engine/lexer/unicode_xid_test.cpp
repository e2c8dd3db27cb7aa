#include "lexer/unicode_xid.hpp"

#include <gtest/gtest.h>

namespace tessor {
namespace {

struct XidCase {
  char32_t code_point;
  bool start;
  bool cont;
};

TEST(UnicodeXid, Properties) {
  const XidCase cases[] = {
      {U'a', true, true},        {U'Z', true, true},       {U'_', false, true},
      {U'0', false, true},       {U' ', false, false},     {U'$', false, false},
      {0x00AA, true, true},      // feminine ordinal, Lo
      {0x00B7, false, true},     // middle dot, Other_ID_Continue
      {0x00A0, false, false},    // no-break space
      {0x00E9, true, true},      // é
      {0x0301, false, true},     // combining acute
      {0x0661, false, true},     // Arabic-Indic digit one
      {0x037A, false, false},    // Greek ypogegrammeni: excluded from XID_Start by NFKC
      {0x2118, true, true},      // script P, Other_ID_Start
      {0x2248, false, false},    // ≈
      {0x309B, false, false},    // katakana voiced mark: excluded by NFKC
      {0x4E00, true, true},      // CJK
      {0xFEFF, false, false},    // byte-order mark
      {0xD800, false, false},    // surrogate
      {0x10940, true, true},     // added in Unicode 16/17
      {0x11DB0, true, true},
      {0x323B0, true, true},
      {0xE0100, false, true},    // variation selector 17
      {0xE01F0, false, false},
      {0x10FFFF, false, false},
      {0x110000, false, false},  // beyond Unicode
      {0xFFFFFFFF, false, false},
  };
  for (const XidCase& c : cases) {
    EXPECT_EQ(is_xid_start(c.code_point), c.start) << std::hex << static_cast<unsigned>(c.code_point);
    EXPECT_EQ(is_xid_continue(c.code_point), c.cont) << std::hex << static_cast<unsigned>(c.code_point);
  }
}

TEST(UnicodeXid, StartImpliesContinue) {
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (is_xid_start(cp)) {
      ASSERT_TRUE(is_xid_continue(cp)) << std::hex << static_cast<unsigned>(cp);
    }
  }
}

}  // namespace
}  // namespace tessor
