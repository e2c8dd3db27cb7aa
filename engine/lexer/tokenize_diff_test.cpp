// Differential test against the standard tokenize module of Python 3.11 over
// the standard library's own sources. tokenize_reference.py dumps tokenize's
// tokens as byte ranges (a CTest fixture); this test scans the same files and
// compares token by token. Only the differences listed in ALLOWED_DIFFERENCES
// below are accepted, each one a deliberate rule of this lexer; any other
// difference fails with the file and the first differing token.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/lexer.hpp"

namespace tessor {
namespace {

struct ReferenceToken {
  std::string type;  // KEYWORD NAME NUMBER STRING OP ERRORTOKEN
  std::size_t start;
  std::size_t end;
};

struct ReferenceFile {
  std::string path;
  std::vector<ReferenceToken> tokens;
};

struct Reference {
  std::string root;
  std::vector<ReferenceFile> files;
  std::map<std::string, int> skipped;  // reason -> files
};

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

Reference load_reference(const std::string& path) {
  Reference reference;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split_tabs(line);
    if (f[0] == "ROOT" && f.size() == 2) {
      reference.root = f[1];
    } else if (f[0] == "FILE" && f.size() == 2) {
      reference.files.push_back({f[1], {}});
    } else if (f[0] == "SKIP" && f.size() == 3) {
      ++reference.skipped[f[2]];
    } else if (f[0] == "END") {
    } else if (f.size() == 3 && !reference.files.empty()) {
      reference.files.back().tokens.push_back({f[0], std::stoul(f[1]), std::stoul(f[2])});
    } else {
      ADD_FAILURE() << "unreadable reference line: " << line;
    }
  }
  return reference;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// This lexer's table, written out independently of the code under test.
constexpr std::array<std::string_view, 11> DELIMITERS = {"(", ")", ",", ".", ":", ";",
                                                         "[", "]", "{", "}", "..."};
constexpr std::array<std::string_view, 36> OPERATORS = {
    "**=", "//=", "<<=", ">>=", "**", "//", "<<", ">>", "->", "!=", "%=", "&=",
    "*=",  "+=",  "-=",  "/=",  ":=", "<=", "==", ">=", "@=", "^=", "|=", "%",
    "&",   "*",   "+",   "-",   "/",  "<",  "=",  ">",  "@",  "^",  "~",  "|"};

bool contains(const auto& table, std::string_view text) {
  return std::find(table.begin(), table.end(), text) != table.end();
}

// The kind this lexer must give a token that tokenize reports as `type`.
TokenKind expected_kind(const std::string& type, std::string_view text) {
  if (type == "KEYWORD") return TokenKind::Keyword;  // hard keywords only
  if (type == "NAME") return TokenKind::Identifier;
  if (type == "NUMBER") return TokenKind::Number;
  if (type == "STRING") return TokenKind::String;
  if (type == "OP") {
    if (contains(DELIMITERS, text)) return TokenKind::Delimiter;
    if (contains(OPERATORS, text)) return TokenKind::Operator;
  }
  // ERRORTOKEN, and OP for a character outside the table (tokenize labels
  // some stray characters such as U+0661 OP): one unrecognised code point.
  return TokenKind::Other;
}

const char* kind_name(TokenKind kind) {
  static constexpr const char* NAMES[] = {"Keyword",  "Identifier", "Number", "String",
                                          "Operator", "Delimiter",  "Other"};
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(NAMES) ? NAMES[index] : "?";
}

struct Walk {
  std::string_view source;
  const TokenList& ours;
  const std::vector<ReferenceToken>& theirs;
  std::size_t i = 0;  // next of ours
  std::size_t j = 0;  // next of theirs

  bool have_ours() const { return i < ours.size(); }
  bool have_theirs() const { return j < theirs.size(); }
  std::string_view our_text() const { return token_text(source, ours[i]); }
  std::size_t our_end() const { return ours[i].offset + ours[i].length; }
  std::string_view their_text(std::size_t k) const {
    return source.substr(theirs[k].start, theirs[k].end - theirs[k].start);
  }
  bool same_token() const {
    const ReferenceToken& t = theirs[j];
    return ours[i].offset == t.start && our_end() == t.end &&
           ours[i].kind == expected_kind(t.type, their_text(j));
  }
  // Consumes reference tokens up to `end`; true when they tile [start of
  // theirs[j], end) with no gap and the last one ends exactly at `end`.
  bool take_theirs_through(std::size_t end) {
    std::size_t k = j;
    std::size_t at = theirs[j].start;
    while (k < theirs.size() && theirs[k].start < end) {
      if (theirs[k].start != at) return false;
      at = theirs[k].end;
      ++k;
    }
    if (at != end) return false;
    j = k;
    return true;
  }
};

bool is_quote(std::string_view text) { return text == "'" || text == "\""; }

bool line_continuation(Walk& w) {
  if (!w.have_ours() || w.ours[w.i].kind != TokenKind::Other || w.our_text() != "\\") return false;
  const std::size_t after = w.our_end();
  if (after < w.source.size() && w.source[after] != '\n' && w.source[after] != '\r') return false;
  ++w.i;
  return true;
}

bool blank_error_token(Walk& w) {
  if (!w.have_theirs() || w.theirs[w.j].type != "ERRORTOKEN") return false;
  const std::string_view text = w.their_text(w.j);
  if (text.empty() || text.find_first_not_of(" \t\f\r") != std::string_view::npos) return false;
  ++w.j;
  return true;
}

bool unterminated_short_literal(Walk& w) {
  if (!w.have_ours() || !w.have_theirs() || w.ours[w.i].kind != TokenKind::String) return false;
  const std::size_t end = w.our_end();
  if (end < w.source.size() && w.source[end] != '\n' && w.source[end] != '\r') return false;
  const ReferenceToken& first = w.theirs[w.j];
  if (first.start != w.ours[w.i].offset) return false;
  const bool bare_quote = first.type == "ERRORTOKEN" && is_quote(w.their_text(w.j));
  const bool prefixed_quote = first.type == "NAME" && first.end - first.start <= 2 &&
                              w.j + 1 < w.theirs.size() && w.theirs[w.j + 1].start == first.end &&
                              w.theirs[w.j + 1].type == "ERRORTOKEN" &&
                              is_quote(w.their_text(w.j + 1));
  if (!bare_quote && !prefixed_quote) return false;
  // tokenize goes on lexing the line's rest; none of it may pass the line end.
  std::size_t k = w.j;
  while (k < w.theirs.size() && w.theirs[k].start < end) {
    if (w.theirs[k].end > end) return false;
    ++k;
  }
  w.j = k;
  ++w.i;
  return true;
}

bool leading_zero_integer(Walk& w) {
  if (!w.have_ours() || !w.have_theirs() || w.ours[w.i].kind != TokenKind::Number) return false;
  const ReferenceToken& first = w.theirs[w.j];
  if (first.type != "NUMBER" || first.start != w.ours[w.i].offset || first.end >= w.our_end()) {
    return false;
  }
  const std::string_view zeros = w.their_text(w.j);
  if (zeros.find_first_not_of("0_") != std::string_view::npos || zeros.back() == '_') return false;
  if (!w.take_theirs_through(w.our_end())) return false;
  ++w.i;
  return true;
}

bool identifier_beyond_word_characters(Walk& w) {
  if (!w.have_ours() || !w.have_theirs()) return false;
  const TokenKind kind = w.ours[w.i].kind;
  if (kind != TokenKind::Identifier && kind != TokenKind::Keyword) return false;
  const ReferenceToken& first = w.theirs[w.j];
  if (first.start != w.ours[w.i].offset || first.end >= w.our_end()) return false;
  const std::size_t from = w.j;
  if (!w.take_theirs_through(w.our_end())) return false;
  for (std::size_t k = from; k < w.j; ++k) {
    const std::string& type = w.theirs[k].type;
    if (type != "NAME" && type != "KEYWORD" && type != "ERRORTOKEN" && type != "OP") {
      w.j = from;
      return false;
    }
  }
  ++w.i;
  return true;
}

struct Allowance {
  const char* name;
  const char* reason;
  bool (*apply)(Walk&);
};

// Every way this lexer may differ from tokenize, each a rule of its own.
const Allowance ALLOWED_DIFFERENCES[] = {
    {"line continuation",
     "a backslash before a line break is an Other token here; tokenize joins the lines silently",
     line_continuation},
    {"blank error token",
     "tokenize reports the blanks before an error token as ERRORTOKEN; blanks never make tokens here",
     blank_error_token},
    {"unterminated one-quote literal",
     "tokenize gives the lone quote as ERRORTOKEN and lexes the rest of the line; here the literal "
     "runs to the line break",
     unterminated_short_literal},
    {"leading-zero integer",
     "tokenize's decimal integer stops after leading zeros (0777 is 0 and 777); here the digit run, "
     "underscores between digits included, is one number",
     leading_zero_integer},
    {"identifier beyond word characters",
     "tokenize's names are runs of \\w, so XID_Continue marks that are not alphanumeric (combining "
     "marks, variation selectors) break them; here they continue the identifier",
     identifier_beyond_word_characters},
};

std::string describe_ours(const Walk& w) {
  if (!w.have_ours()) return "end of tokens";
  std::ostringstream out;
  out << kind_name(w.ours[w.i].kind) << " at " << w.ours[w.i].offset << " \""
      << w.our_text().substr(0, 60) << '"';
  return out.str();
}

std::string describe_theirs(const Walk& w) {
  if (!w.have_theirs()) return "end of tokens";
  const ReferenceToken& t = w.theirs[w.j];
  std::ostringstream out;
  out << t.type << " (" << kind_name(expected_kind(t.type, w.their_text(w.j))) << ") at " << t.start
      << " \"" << w.their_text(w.j).substr(0, 60) << '"';
  return out.str();
}

// Empty when the two agree up to the allowances; else the first difference.
std::string compare(std::string_view source, const TokenList& ours,
                    const std::vector<ReferenceToken>& theirs, std::map<std::string, int>& used) {
  Walk w{source, ours, theirs};
  while (w.have_ours() || w.have_theirs()) {
    if (w.have_ours() && w.have_theirs() && w.same_token()) {
      ++w.i;
      ++w.j;
      continue;
    }
    bool allowed = false;
    for (const Allowance& allowance : ALLOWED_DIFFERENCES) {
      if (allowance.apply(w)) {
        ++used[allowance.name];
        allowed = true;
        break;
      }
    }
    if (!allowed) {
      return "token " + std::to_string(w.i) + ": ours " + describe_ours(w) + ", tokenize " +
             describe_theirs(w);
    }
  }
  return {};
}

TEST(LexerAgainstTokenize, StandardLibrarySources) {
  const Reference reference = load_reference(TOKENIZE_REFERENCE);
  ASSERT_FALSE(reference.root.empty()) << "no reference dump at " << TOKENIZE_REFERENCE;
  // The library and its test suite give well over a thousand files; far fewer
  // means the dump or the packages are missing, not that all is well.
  ASSERT_GE(reference.files.size(), 1000u);

  std::map<std::string, int> used;
  std::size_t tokens = 0;
  std::size_t bytes = 0;
  int failing_files = 0;
  for (const ReferenceFile& file : reference.files) {
    const std::string source = read_file(reference.root + "/" + file.path);
    const auto scanned = scan_python_tokens(source);
    if (!scanned) {
      ADD_FAILURE() << file.path << ": scan failed";
      continue;
    }
    tokens += scanned->size();
    bytes += source.size();
    const std::string difference = compare(source, *scanned, file.tokens, used);
    if (!difference.empty() && ++failing_files <= 20) {
      ADD_FAILURE() << file.path << ": " << difference;
    }
  }
  EXPECT_EQ(failing_files, 0);

  std::cout << "compared " << reference.files.size() << " files (" << bytes << " bytes, " << tokens
            << " tokens)\n";
  for (const auto& [reason, count] : reference.skipped) {
    std::cout << "skipped " << count << " files: " << reason << '\n';
  }
  for (const Allowance& allowance : ALLOWED_DIFFERENCES) {
    std::cout << "allowed difference \"" << allowance.name << "\": " << used[allowance.name]
              << " times\n";
  }
}

}  // namespace
}  // namespace tessor
