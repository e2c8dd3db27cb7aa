/*
 * Feeds JSON texts to Arguments::read and decode_argument and compares values, refusal reasons and
 * failure messages. The two stages fail apart: a text that is no argument object is refused by the
 * reader, while a missing or mistyped key fails later, in the decoder. The small helpers follow
 * that split, one for texts that must be readable, one for the reason of a refusal, and one that
 * runs both stages and returns the decoder's message without its fixed start.
 */
#include "shell/host/argument_decoding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace shell {
namespace {

// Holds the same key and command that failure_of passes to the decoder; change one and the other
// must follow.
constexpr const char* PREFIX = "invalid args `path` for command `open_document`: ";

// A refusal is recorded as a test failure, but the caller still gets an empty Arguments, so the
// test runs on to its other checks.
Arguments read(std::string_view text) {
  auto read = Arguments::read(text);
  if (auto* refused = std::get_if<Arguments::Refusal>(&read)) {
    ADD_FAILURE() << refused->reason << " for " << text;
    return Arguments();
  }
  return std::move(std::get<Arguments>(read));
}

// The marker "<read>" equals no expected reason, so a text that is accepted by mistake shows up as
// a plain mismatch.
std::string refusal_of(std::string_view text) {
  auto read = Arguments::read(text);
  const auto* refused = std::get_if<Arguments::Refusal>(&read);
  return refused != nullptr ? refused->reason : "<read>";
}

template <class T>
std::string failure_of(const char* arguments) {
  const Decoded<T> decoded = decode_argument<T>(read(arguments), "open_document", "path");
  if (decoded.ok()) return "<decoded>";
  const std::string& message = decoded.error().message;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // starts-with check.
  EXPECT_EQ(message.rfind(PREFIX, 0), 0u) << message;
  return message.substr(std::string(PREFIX).size());
}

TEST(ArgumentDecoding, ValuesOfTheRequiredType) {
  // In a raw string the \n stays a backslash and an n, so it is the JSON parser that turns it into
  // the line break expected below. The count is 2^64 - 1, the largest unsigned 64-bit value.
  const Arguments args = read(
      R"({"path":"notes\n.txt","flag":false,"count":18446744073709551615,"delta":-5,"ratio":0.5,"whole":2,"any":[1]})");
  EXPECT_EQ(decode_argument<std::string>(args, "c", "path").value(), "notes\n.txt");
  EXPECT_EQ(decode_argument<bool>(args, "c", "flag").value(), false);
  EXPECT_EQ(decode_argument<std::uint64_t>(args, "c", "count").value(), UINT64_MAX);
  EXPECT_EQ(decode_argument<std::int64_t>(args, "c", "delta").value(), -5);
  // One JSON integer, 2, satisfies the signed, floating-point and unsigned requests alike; the
  // required type decides the conversion.
  EXPECT_EQ(decode_argument<std::int64_t>(args, "c", "whole").value(), 2);
  EXPECT_EQ(decode_argument<double>(args, "c", "ratio").value(), 0.5);
  EXPECT_EQ(decode_argument<double>(args, "c", "whole").value(), 2.0);
  EXPECT_EQ(decode_argument<std::uint64_t>(args, "c", "whole").value(), 2u);
  EXPECT_EQ(decode_argument<std::string>(read(R"({"path":"\u00e9\ud83d\ude00 \"q\""})"), "c", "path").value(),
            "\xC3\xA9\xF0\x9F\x98\x80 \"q\"");
}

TEST(ArgumentDecoding, MissingOrMistypedArgumentsNameKeyAndCommand) {
  EXPECT_EQ(failure_of<std::string>(R"({})"), "missing required key");
  EXPECT_EQ(failure_of<std::string>(R"({"Path":"x"})"), "missing required key");  // keys are exact
  // A key that is present with null is a type mismatch, not a missing key.
  EXPECT_EQ(failure_of<std::string>(R"({"path":null})"), "expected a string, found null");
  EXPECT_EQ(failure_of<std::string>(R"({"path":12})"), "expected a string, found an integer");
  EXPECT_EQ(failure_of<std::string>(R"({"path":["x"]})"), "expected a string, found an array");
  EXPECT_EQ(failure_of<std::string>(R"({"path":{}})"), "expected a string, found an object");
  EXPECT_EQ(failure_of<bool>(R"({"path":"true"})"), "expected a boolean, found a string");
  EXPECT_EQ(failure_of<bool>(R"({"path":1})"), "expected a boolean, found an integer");
  // A negative number is refused instead of wrapping round to a huge unsigned one, and 1.5 below
  // is not rounded.
  EXPECT_EQ(failure_of<std::uint64_t>(R"({"path":-1})"),
            "expected an unsigned integer, found a negative integer");
  EXPECT_EQ(failure_of<std::uint64_t>(R"({"path":1.5})"), "expected an unsigned integer, found a number");
  // This is 2^63, one more than the largest signed 64-bit value, so it is an integer but not one
  // the required type can hold.
  EXPECT_EQ(failure_of<std::int64_t>(R"({"path":9223372036854775808})"),
            "expected an integer, found an integer out of range");
  EXPECT_EQ(failure_of<double>(R"({"path":true})"), "expected a number, found a boolean");
}

TEST(ArgumentDecoding, TheLastOfDuplicateKeysCountsAndOtherKeysAreIgnored) {
  // The first value, 1, would fail as a string, so getting "second" proves that the later entry
  // wins.
  const Arguments args = read(R"({"path":1,"extra":{"deep":[null]},"path":"second"})");
  EXPECT_EQ(decode_argument<std::string>(args, "c", "path").value(), "second");
  // The other way round, a usable first value does not stand in for a mistyped last one.
  EXPECT_EQ(failure_of<std::string>(R"({"path":"first","path":false})"), "expected a string, found a boolean");
}

TEST(ArgumentDecoding, TextsThatAreNoArgumentObjectAreRefused) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  // A blank text is refused although a wholly empty one is accepted below. Refusals name the found
  // type without an article ("found array"), unlike the decoder's messages ("found an array").
  const Case cases[] = {
      {"{\"a\":", "not valid JSON"},
      {"{\"a\":\"\xff\"}", "not valid JSON"},            // ill-formed UTF-8
      {"{\"a\":\"\xed\xa0\x80\"}", "not valid JSON"},  // an encoded surrogate
      {R"({"a":"\ud800"})", "not valid JSON"},             // an escaped lone surrogate
      {R"({"a":"x\udc00y"})", "not valid JSON"},
      {"{\"a\":\"tab\there\"}", "not valid JSON"},        // a raw control character
      {"{} {}", "not valid JSON"},
      {" ", "not valid JSON"},
      {"[\"path\"]", "expected an object, found array"},
      {"null", "expected an object, found null"},
      {"\"text\"", "expected an object, found string"},
      {"12", "expected an object, found number"},
      {"true", "expected an object, found boolean"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_of(c.text), c.reason) << c.text;
  // A byte-order mark and surrounding white space are allowed; no text is no arguments.
  EXPECT_EQ(failure_of<std::string>("\xEF\xBB\xBF {\"path\":\"x\"} \n"), "<decoded>");
  EXPECT_EQ(failure_of<std::string>(""), "missing required key");
}

TEST(ArgumentDecoding, APaddedTextIsReadInPlace) {
  // The size is taken before the text grows, so the view passed on covers the JSON alone while the
  // padding lies behind it in the same buffer. Filling the padding with closing braces would turn
  // the text into invalid JSON if the reader took it as content.
  std::string text = R"({"path":"in place"})";
  const std::size_t size = text.size();
  text.resize(size + ARGUMENT_TEXT_PADDING, '}');
  auto read = Arguments::read(std::string_view(text.data(), size), /*padded=*/true);
  ASSERT_TRUE(std::holds_alternative<Arguments>(read));
  EXPECT_EQ(decode_argument<std::string>(std::get<Arguments>(read), "c", "path").value(), "in place");
}

}  // namespace
}  // namespace shell
