#pragma once
// Answer: what one invocation resolves to. Either a success value or an error
// value, each carried as ready JSON text that goes to the page unchanged.

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// Identifies one invocation from the page; answers are matched to it.
using CallId = std::uint64_t;

class Answer {
 public:
  enum class Outcome : std::uint8_t { success, error };

  // `json` is the value's JSON text, written by the command (for instance
  // "null", "true" or an object).
  static Answer success(std::string json) { return Answer(Outcome::success, std::move(json)); }
  static Answer error(std::string json) { return Answer(Outcome::error, std::move(json)); }
  // The shell's own errors (unknown command, argument decoding, ...): a JSON
  // string holding `text`. Ill-formed UTF-8 in `text` becomes U+FFFD.
  static Answer error_message(std::string_view text);

  Outcome outcome() const noexcept { return outcome_; }
  bool is_success() const noexcept { return outcome_ == Outcome::success; }
  const std::string& json() const noexcept { return json_; }

  friend bool operator==(const Answer&, const Answer&) = default;

 private:
  Answer(Outcome outcome, std::string json) : outcome_(outcome), json_(std::move(json)) {}
  Outcome outcome_;
  std::string json_;
};

}  // namespace shell
