/*
 * Checks the bootstrap script and the reply text at two depths. One test writes the generated
 * script to the build directory and runs it in Node through a harness, judging it by exit status
 * and printed text; the others compare strings in process. The harness receives the same key and
 * byte limit the script was built with, so both sides must be changed together.
 */
#include "shell/web/page_bootstrap.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace shell {
namespace {

const PageBridge BRIDGE{"__TESSOR_INVOKE__", "tessor-invoke", "linux"};
// Every digit class of the key alphabet, quotes excluded by the alphabet.
constexpr std::string_view KEY = "aZ09!#%()*+,-.:;=?@[";
constexpr std::size_t MAX_ARGUMENT_BYTES = 64;

// Folds standard error into the output, so a failed run explains itself in the assertion message.
// `status` is the raw pclose result, or -1 when no pipe could be opened.
std::string run(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  status = pclose(pipe);
  return output;
}

// The script's behaviour as the page sees it, run under Node with a stand-in
// for the web view's message channel.
TEST(PageBootstrap, DefinesTheInvokeGlobalAndDecodesReplies) {
  const std::string node = TESSOR_NODE;
  // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing.
  if (node.empty() || node.ends_with("NOTFOUND")) GTEST_SKIP() << "node is not installed";
  const std::filesystem::path dir = std::filesystem::path(TESSOR_BINARY_DIR) / "shell_web_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "bootstrap.js";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Node reads it.
  std::ofstream(script) << page_bootstrap_script(BRIDGE, KEY, MAX_ARGUMENT_BYTES);
  const std::string harness = std::string(TESSOR_SOURCE_DIR) + "/shell/web/page_bootstrap_harness.cjs";
  int status = 0;
  const std::string output =
      run("'" + node + "' '" + harness + "' '" + script.string() + "' '" + std::string(KEY) + "' " +
              std::to_string(MAX_ARGUMENT_BYTES),
          status);
  EXPECT_EQ(status, 0) << output;
  // Exit status 0 alone would also accept a harness that stopped early without reaching its last
  // line.
  EXPECT_NE(output.find("bootstrap checks passed"), std::string::npos) << output;
}

TEST(PageBootstrap, NamesAreWrittenAsStringLiterals) {
  const std::string script = page_bootstrap_script(PageBridge{"g\"x", "c\\h</script>", "linux"}, KEY, 1);
  EXPECT_NE(script.find(R"(var globalName = "g\"x";)"), std::string::npos);
  EXPECT_NE(script.find(R"(var channelName = "c\\h</script>";)"), std::string::npos);
}

TEST(PageBootstrap, RepliesAreTaggedByOutcome) {
  EXPECT_EQ(encode_page_reply(Answer::success("null")), "snull");
  EXPECT_EQ(encode_page_reply(Answer::error(R"({"code":"CABREL_BUSY"})")), R"(e{"code":"CABREL_BUSY"})");
  EXPECT_EQ(encode_page_reply(Answer::error_message("unknown command `x`")), R"(e"unknown command `x`")");
}

}  // namespace
}  // namespace shell
