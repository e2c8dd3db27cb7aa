#include "shell/host/argument_decoding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace shell {
namespace {

constexpr const char* PREFIX = "invalid args `path` for command `open_document`: ";

template <class T>
std::string failure_of(const char* arguments) {
  const Decoded<T> decoded =
      decode_argument<T>(nlohmann::json::parse(arguments), "open_document", "path");
  if (decoded.ok()) return "<decoded>";
  const std::string& message = decoded.error().message;
  EXPECT_EQ(message.rfind(PREFIX, 0), 0u) << message;
  return message.substr(std::string(PREFIX).size());
}

TEST(ArgumentDecoding, ValuesOfTheRequiredType) {
  const auto args = nlohmann::json::parse(
      R"({"path":"notes\n.txt","flag":false,"count":18446744073709551615,"delta":-5,"ratio":0.5,"whole":2,"any":[1]})");
  EXPECT_EQ(decode_argument<std::string>(args, "c", "path").value(), "notes\n.txt");
  EXPECT_EQ(decode_argument<bool>(args, "c", "flag").value(), false);
  EXPECT_EQ(decode_argument<std::uint64_t>(args, "c", "count").value(), UINT64_MAX);
  EXPECT_EQ(decode_argument<std::int64_t>(args, "c", "delta").value(), -5);
  EXPECT_EQ(decode_argument<std::int64_t>(args, "c", "whole").value(), 2);
  EXPECT_EQ(decode_argument<double>(args, "c", "ratio").value(), 0.5);
  EXPECT_EQ(decode_argument<double>(args, "c", "whole").value(), 2.0);
  EXPECT_EQ(decode_argument<nlohmann::json>(args, "c", "any").value(), nlohmann::json::array({1}));
}

TEST(ArgumentDecoding, MissingOrMistypedArgumentsNameKeyAndCommand) {
  EXPECT_EQ(failure_of<std::string>(R"({})"), "missing required key");
  EXPECT_EQ(failure_of<std::string>(R"({"Path":"x"})"), "missing required key");  // keys are exact
  EXPECT_EQ(failure_of<std::string>(R"({"path":null})"), "expected a string, found null");
  EXPECT_EQ(failure_of<std::string>(R"({"path":12})"), "expected a string, found an integer");
  EXPECT_EQ(failure_of<std::string>(R"({"path":["x"]})"), "expected a string, found an array");
  EXPECT_EQ(failure_of<std::string>(R"({"path":{}})"), "expected a string, found an object");
  EXPECT_EQ(failure_of<bool>(R"({"path":"true"})"), "expected a boolean, found a string");
  EXPECT_EQ(failure_of<bool>(R"({"path":1})"), "expected a boolean, found an integer");
  EXPECT_EQ(failure_of<std::uint64_t>(R"({"path":-1})"),
            "expected an unsigned integer, found a negative integer");
  EXPECT_EQ(failure_of<std::uint64_t>(R"({"path":1.5})"), "expected an unsigned integer, found a number");
  EXPECT_EQ(failure_of<std::int64_t>(R"({"path":9223372036854775808})"),
            "expected an integer, found an integer out of range");
  EXPECT_EQ(failure_of<double>(R"({"path":true})"), "expected a number, found a boolean");
}

TEST(ArgumentDecoding, ArgumentsThatAreNoObjectHaveNoKeys) {
  EXPECT_EQ(failure_of<std::string>(R"(["path"])"), "missing required key");
  EXPECT_EQ(failure_of<nlohmann::json>(R"(null)"), "missing required key");
}

}  // namespace
}  // namespace shell
