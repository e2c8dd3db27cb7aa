/*
 * Checks the scanner by rendering its tokens as one compact string and comparing that with a
 * written-out expectation, so one row pins kind, text and order at once. Source tables go through
 * expect_cases, which renders each row by way of scan_python_tokens. The string holds no offsets;
 * the size-limit test compares a whole Token instead. The tests share no state.
 */
#include "lexer/lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessor {
namespace {

char kind_letter(TokenKind kind) {
  switch (kind) {
    case TokenKind::Keyword: return 'K';
    case TokenKind::Identifier: return 'I';
    case TokenKind::Number: return 'N';
    case TokenKind::String: return 'S';
    case TokenKind::Operator: return 'O';
    case TokenKind::Delimiter: return 'D';
    case TokenKind::Other: return 'X';
  }
  return '?';
}

// "K(def) I(f) D(()": kind letter and text of each token, in order.
std::string render(std::string_view source) {
  const auto scanned = scan_python_tokens(source);
  // A rendered token starts with a kind letter and a parenthesis, so this text can't be mistaken
  // for a token list.
  if (!scanned) return "<failed>";
  std::string out;
  for (const Token& token : *scanned) {
    if (!out.empty()) out += ' ';
    out += kind_letter(token.kind);
    out += '(';
    out += token_text(source, token);
    out += ')';
  }
  return out;
}

// The views may point into `source`, so its bytes must outlive the result; the callers here pass
// literals.
std::vector<std::string_view> keys(std::string_view source) {
  std::vector<std::string_view> out;
  const auto scanned = scan_python_tokens(source);
  if (!scanned) return {"<failed>"};
  for (const Token& token : *scanned) out.push_back(vocabulary_key(source, token));
  return out;
}

// Rows hold views only. The NUL row's expectation points into a temporary std::string, which lives
// until the end of the full expression calling expect_cases; moving that table into a named
// variable would leave the view dangling.
struct Case {
  std::string_view source;
  std::string_view expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.source), c.expected) << "source: \"" << c.source << '"';
  }
}

// CR, LF and CR LF each end a comment: in "a#c\rb" it stops at the CR and b is a token again.
// Quotes inside a comment open no literal.
TEST(Lexer, LayoutProducesNoTokens) {
  expect_cases({
      {"", ""},
      {" \t\f", ""},
      {"# only a comment", ""},
      {"\r\n\n\r  # c\r\n\t# d", ""},
      {"a # c'\"\nb", "I(a) I(b)"},
      {"a\r\nb", "I(a) I(b)"},
      {"a\rb", "I(a) I(b)"},
      {"a#c\rb", "I(a) I(b)"},
  });
}

// Soft keywords such as match and type stay identifiers, and a keyword must match in case and as a
// whole word.
TEST(Lexer, StatementsAndKeys) {
  expect_cases({
      {"x = 1  # c", "I(x) O(=) N(1)"},
      {"def f(a, *b) -> None: ...",
       "K(def) I(f) D(() I(a) D(,) O(*) I(b) D()) O(->) K(None) D(:) D(...)"},
      {"match x:", "I(match) I(x) D(:)"},
      {"True true None none", "K(True) I(true) K(None) I(none)"},
      {"_ case type async await", "I(_) I(case) I(type) K(async) K(await)"},
      {"if1 in_ nonlocal", "I(if1) I(in_) K(nonlocal)"},
  });
  // Identifiers, numbers and strings collapse to a shared key, while the other tokens here keep
  // their own text.
  EXPECT_EQ(keys("x = 1  # c"), (std::vector<std::string_view>{"IDENT", "=", "NUMBER"}));
  EXPECT_EQ(keys("def f(a, *b) -> None: ..."),
            (std::vector<std::string_view>{"def", "IDENT", "(", "IDENT", ",", "*", "IDENT", ")",
                                           "->", "None", ":", "..."}));
  EXPECT_EQ(keys("s = 'x' + $"), (std::vector<std::string_view>{"IDENT", "=", "STRING", "+", "$"}));
}

// What does not fit a number's shape is left to the next token. In "1e+" no digit follows the
// sign, so the number is 1 and e starts an identifier. In "5..." the number takes the first point,
// and the two left are too few for an ellipsis, so each is a delimiter.
TEST(Lexer, Numbers) {
  expect_cases({
      {"0x_1F 0b1010 0o17 0X1f_F 0B1 0O7", "N(0x_1F) N(0b1010) N(0o17) N(0X1f_F) N(0B1) N(0O7)"},
      {"1_000.5e-3j .5 1. 1.e5 0777 1E+5 1.5J 09.5 0", "N(1_000.5e-3j) N(.5) N(1.) N(1.e5) N(0777) "
                                                       "N(1E+5) N(1.5J) N(09.5) N(0)"},
      {"0b102", "N(0b10) N(2)"},
      {"0x", "N(0) I(x)"},
      {"0b", "N(0) I(b)"},
      {"0x_", "N(0) I(x_)"},
      {"0x__1", "N(0) I(x__1)"},
      {"0xg", "N(0) I(xg)"},
      {"0x1j", "N(0x1) I(j)"},
      {"0x1.5", "N(0x1) N(.5)"},
      {"1..2", "N(1.) N(.2)"},
      {"1__0", "N(1) I(__0)"},
      {"1_", "N(1) I(_)"},
      {"1e+", "N(1) I(e) O(+)"},
      {"1e", "N(1) I(e)"},
      {"1e5_0 1e1_", "N(1e5_0) N(1e1) I(_)"},
      {"1._5", "N(1.) I(_5)"},
      {"1e_5", "N(1) I(e_5)"},
      {"1.__class__", "N(1.) I(__class__)"},
      {"1if x else 2", "N(1) K(if) I(x) K(else) N(2)"},
      {"5...", "N(5.) D(.) D(.)"},
  });
}

// In "ub'x'" the letters form no prefix, so ub is an identifier and the literal starts at the
// quote. An escape takes CR LF as a pair; were only the CR taken, the LF would end a one-quote
// literal. "''" has no third quote, so it is an empty literal and not the start of a long one.
TEST(Lexer, StringLiterals) {
  expect_cases({
      {"rb'x' Rb'x' bR'x' BR\"x\" f'{a}' u'x' F'x' rf'x' fR'x' b''",
       "S(rb'x') S(Rb'x') S(bR'x') S(BR\"x\") S(f'{a}') S(u'x') S(F'x') S(rf'x') S(fR'x') S(b'')"},
      {"ur'x'", "I(ur) S('x')"},
      {"t'x'", "I(t) S('x')"},
      {"ub'x' bu'x' bar'x'", "I(ub) S('x') I(bu) S('x') I(bar) S('x')"},
      {"rb", "I(rb)"},
      {"b", "I(b)"},
      {"'abc\nx", "S('abc) I(x)"},
      {"'abc\r\nx", "S('abc) I(x)"},
      {"'abc\rx", "S('abc) I(x)"},
      {"'''abc\nx", "S('''abc\nx)"},
      {"'a\\'b' c", "S('a\\'b') I(c)"},
      {"'a\\\nb' c", "S('a\\\nb') I(c)"},
      {"'a\\\r\nb' c", "S('a\\\r\nb') I(c)"},
      {"r'\\'' c", "S(r'\\'') I(c)"},
      {"'a\\", "S('a\\)"},
      {"''", "S('')"},
      {"'", "S(')"},
      {"\"a'b\" 'a\"b'", "S(\"a'b\") S('a\"b')"},
      {"'#' # c", "S('#')"},
      {"'''a''b''' x", "S('''a''b''') I(x)"},
      {"'''a\\'''b''' x", "S('''a\\'''b''') I(x)"},
      {"'''a\"\"\"b'''", "S('''a\"\"\"b''')"},
      {"''''''", "S('''''')"},
      {"'''", "S(''')"},
      {"'' 'x'", "S('') S('x')"},
      {"'\\\xC3\xA9' x", "S('\\\xC3\xA9') I(x)"},
  });
}

// U+0661 may continue an identifier but not start one, so it joins a but stands alone as Other.
// "~=" and "<>" are no operators and split into single bytes. The euro row's literal is in two
// pieces because b is a hex digit and would otherwise extend the escape.
TEST(Lexer, IdentifiersOperatorsAndOtherCodePoints) {
  expect_cases({
      {"a\\\nb", "I(a) X(\\) I(b)"},
      {"\xC3\xA9 = 1", "I(\xC3\xA9) O(=) N(1)"},                       // é
      {"e\xCC\x81x", "I(e\xCC\x81x)"},                                  // combining acute
      {"a\xD9\xA1 \xD9\xA1", "I(a\xD9\xA1) X(\xD9\xA1)"},               // Arabic-Indic one
      {"\xE2\x89\x88", "X(\xE2\x89\x88)"},                              // ≈
      {"a\xE2\x82\xAC" "b", "I(a) X(\xE2\x82\xAC) I(b)"},               // €
      {"\xC2\xA0\v\xEF\xBB\xBF", "X(\xC2\xA0) X(\v) X(\xEF\xBB\xBF)"},  // nbsp, VT, BOM
      {"\xF0\x90\xA5\x80 \xF0\x91\xB6\xB0 \xF0\xB2\x8E\xB0",            // U+10940 U+11DB0 U+323B0
       "I(\xF0\x90\xA5\x80) I(\xF0\x91\xB6\xB0) I(\xF0\xB2\x8E\xB0)"},
      {"x\xF3\xA0\x84\x80", "I(x\xF3\xA0\x84\x80)"},                    // variation selector
      {std::string_view("a\0b", 3), std::string("I(a) X(") + '\0' + ") I(b)"},
      {"$ ? ! ` \\ @", "X($) X(?) X(!) X(`) X(\\) O(@)"},
      {"!= ~= .= <> ** = ->", "O(!=) O(~) O(=) D(.) O(=) O(<) O(>) O(**) O(=) O(->)"},
      {"a.b a...b a..b", "I(a) D(.) I(b) I(a) D(...) I(b) I(a) D(.) D(.) I(b)"},
      {"**= //= <<= >>= **x <<", "O(**=) O(//=) O(<<=) O(>>=) O(**) I(x) O(<<)"},
      {"%= &= *= += -= /= := <= == >= @= ^= |=",
       "O(%=) O(&=) O(*=) O(+=) O(-=) O(/=) O(:=) O(<=) O(==) O(>=) O(@=) O(^=) O(|=)"},
      {"()[]{},;:.~", "D(() D()) D([) D(]) D({) D(}) D(,) D(;) D(:) D(.) O(~)"},
      {"a=-1", "I(a) O(=) O(-) N(1)"},
  });
}

TEST(Lexer, KeywordTable) {
  // Strictly rising order also rules out duplicates.
  for (std::size_t i = 1; i < PYTHON_KEYWORDS.size(); ++i) {
    EXPECT_LT(PYTHON_KEYWORDS[i - 1], PYTHON_KEYWORDS[i]);
  }
  // Near misses: soft keywords, other letter case, and keywords cut short or lengthened, among
  // others.
  const std::string_view not_keywords[] = {"match", "case", "type", "_", "print", "true", "NONE",
                                           "i", "iff", "continues", "nonlocalx", "el", "Fals",
                                           "a", "ass", "yields", "withh", "Z", "zz"};
  // Tested apart from the list, because an empty text makes no token for the render loop below to
  // show.
  EXPECT_FALSE(is_python_keyword(""));
  for (std::string_view keyword : PYTHON_KEYWORDS) EXPECT_TRUE(is_python_keyword(keyword)) << keyword;
  for (std::string_view text : not_keywords) EXPECT_FALSE(is_python_keyword(text)) << text;

  // The scanner's own test, near the end of the text and with room after it.
  for (const std::string_view padding : {"", "            "}) {
    for (std::string_view keyword : PYTHON_KEYWORDS) {
      EXPECT_EQ(render(std::string(keyword) + std::string(padding)),
                "K(" + std::string(keyword) + ")");
    }
    for (std::string_view text : not_keywords) {
      EXPECT_EQ(render(std::string(text) + std::string(padding)), "I(" + std::string(text) + ")");
    }
  }
}

TEST(Lexer, MatchOperator) {
  struct OperatorCase {
    std::string_view bytes;
    // May be smaller than the text, to hide bytes that are there, but must not be larger, since
    // the matcher reads up to three bytes on its word.
    std::size_t available;
    // Empty for one-byte operators too, which match_operator does not report.
    std::optional<std::size_t> expected;
  };
  const OperatorCase cases[] = {
      {"**=", 3, 3}, {"//=", 3, 3}, {"<<=", 3, 3}, {">>=", 3, 3}, {"...", 3, 3},
      {"**x", 3, 2}, {"//x", 3, 2}, {"<<<", 3, 2}, {">>>", 3, 2},
      {"**=", 2, 2},  // only two bytes available: the three-byte forms are not tried
      {"..x", 3, std::nullopt}, {"..", 2, std::nullopt}, {"...", 2, std::nullopt},
      {"->x", 3, 2}, {"*=x", 3, 2}, {"<=<", 3, 2}, {"==", 2, 2},
      {"~=", 2, std::nullopt}, {".=", 2, std::nullopt}, {"<>", 2, std::nullopt},
      {"=>", 2, std::nullopt}, {"--", 2, std::nullopt}, {"++", 2, std::nullopt},
      {"**=", 1, std::nullopt}, {"!=", 1, std::nullopt}, {"", 0, std::nullopt},
  };
  for (const OperatorCase& c : cases) {
    EXPECT_EQ(match_operator(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.available),
              c.expected)
        << '"' << c.bytes << "\" with " << c.available << " available";
  }
  // The third byte is a blank, so the length stays 2 whether or not that byte is offered.
  for (unsigned char first : std::string_view("!%&*+-/:<=>@^|")) {
    const unsigned char bytes[] = {first, '=', ' '};
    EXPECT_EQ(match_operator(bytes, 2), 2u) << first;
    EXPECT_EQ(match_operator(bytes, 3), 2u) << first;
  }
}

TEST(Lexer, SourceSizeLimit) {
  // One-byte tokens: the largest token list a source can need.
  const std::string largest(MAX_SOURCE_BYTES, '+');
  const auto scanned = scan_python_tokens(largest);
  ASSERT_TRUE(scanned);
  // Two pluses do not join into one operator, so 65536 bytes give 65536 tokens and the last starts
  // at 65535.
  ASSERT_EQ(scanned->size(), MAX_SOURCE_BYTES);
  EXPECT_EQ(scanned->back(), (Token{65535, 1, TokenKind::Operator}));

  // One byte over the limit fails the whole scan, and the failure carries the actual size and then
  // the limit.
  const auto too_large = scan_python_tokens(largest + "+");
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.error(),
            (LexerFailure{LexerFailure::Reason::SourceTooLarge, 65537, 65536}));
}

TEST(Lexer, MixedSource) {
  // Mixes both line endings; the escape in the bytes literal is four source characters, which the
  // rendered text keeps undecoded.
  const std::string_view source =
      "class A(B):\r\n    '''doc'''\n    def f(self, x=0x1F, *a, **k) -> \"T\":\n"
      "        return x ** 2 if x else [y for y in a] # done\n\xC3\xA9t\xC3\xA9 = b'\\x00' @ 1.5j\n";
  EXPECT_EQ(render(source),
            "K(class) I(A) D(() I(B) D()) D(:) S('''doc''') K(def) I(f) D(() I(self) D(,) I(x) "
            "O(=) N(0x1F) D(,) O(*) I(a) D(,) O(**) I(k) D()) O(->) S(\"T\") D(:) K(return) I(x) "
            "O(**) N(2) K(if) I(x) K(else) D([) I(y) K(for) I(y) K(in) I(a) D(]) "
            "I(\xC3\xA9t\xC3\xA9) O(=) S(b'\\x00') O(@) N(1.5j)");
}

}  // namespace
}  // namespace tessor
