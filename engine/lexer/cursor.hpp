#pragma once
// Forward-only view over the source bytes with a small fixed look-ahead.
// Reading past the end yields 0: no rule treats NUL specially, so the
// sentinel never makes a rule match that would not match at the end.

#include <cstddef>
#include <string_view>

namespace tessor::lexer_detail {

class Cursor {
 public:
  explicit Cursor(std::string_view text)
      : pos_(reinterpret_cast<const unsigned char*>(text.data())), end_(pos_ + text.size()) {}

  bool at_end() const { return pos_ == end_; }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
  const unsigned char* position() const { return pos_; }
  const unsigned char* end() const { return end_; }

  unsigned char first() const { return pos_ < end_ ? pos_[0] : 0; }
  unsigned char second() const { return end_ - pos_ > 1 ? pos_[1] : 0; }
  unsigned char third() const { return end_ - pos_ > 2 ? pos_[2] : 0; }

  // Never moves past the end.
  void bump(std::size_t count = 1) { pos_ += count < remaining() ? count : remaining(); }

  // Unchecked forms for the hot paths: the byte at a position known to be
  // before the end, and a step known to stay within the text.
  unsigned char current() const { return *pos_; }
  void advance(std::size_t count = 1) { pos_ += count; }

  template <class Predicate>
  void eat_while(Predicate&& keep) {
    while (pos_ < end_ && keep(*pos_)) ++pos_;
  }

  void move_to(const unsigned char* position) { pos_ = position; }

 private:
  const unsigned char* pos_;
  const unsigned char* end_;
};

}  // namespace tessor::lexer_detail
