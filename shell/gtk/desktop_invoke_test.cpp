// The page's calls as the real window carries them: a WebKitGTK view shows a
// small page from the app origin, and page script calls the bootstrap's
// invoke function and posts to its channel directly, the way any script of
// the page could. Names and keys must arrive exactly, lone surrogates
// included; texts too long for the host are refused whole. Needs an X
// display; run under xvfb-run.

#include <gtk/gtk.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "shell/gtk/desktop.hpp"

namespace shell::gtk {
namespace {

// The probe's overlong call sends an id of exactly 1000 characters; the braces, name and quotes
// around it in the argument text push the whole past this limit.
constexpr std::size_t MAX_ARGUMENT_BYTES = 1000;

class OnePage final : public AssetSource {
 public:
  // The page is found with or without the leading slash; every other path is reported as absent.
  std::optional<std::string> find(std::string_view path) const override {
    if (path != "/index.html" && path != "index.html") return std::nullopt;
    return std::string("<!doctype html><html><head><title>invoke</title></head><body><p>page</p></body></html>");
  }
  std::vector<HashSource> hash_sources(std::string_view) const override { return {}; }
  std::vector<std::string> paths() const override { return {"index.html"}; }
};

ShellContext page_context() {
  ShellContext context;
  context.identity.product_name = "Invoke test";
  context.identity.package_name = "tessor-shell-invoke-test";
  context.window = WindowConfig{"main", "index.html", "Invoke test", 400, 300, 0, 0, false, ""};
  context.security.release_policy = "default-src 'self'; script-src 'self'";
  context.origin = AppOrigin{"tessor", "app"};
  context.grant.capability = "default";
  context.grant.windows = {"main"};
  // The probe script looks up the first two names as `window.__TESSOR_INVOKE__` and
  // `messageHandlers["tessor-invoke"]`, so a change here must be made there too.
  context.bridge = PageBridge{"__TESSOR_INVOKE__", "tessor-invoke", "linux"};
  context.assets = std::make_shared<OnePage>();
  return context;
}

// Two inline commands, as exact as the application's table.
Disposition handle(Invocation& call) {
  // Names are compared whole. "engine_info" followed by anything else falls through to
  // not_handled, which the page sees as an "unknown command" error.
  if (call.command() == "engine_info") {
    call.responder().respond(Answer::success(R"({"ok":1})"));
    return Disposition::handled;
  }
  if (call.command() == "clear_analysis") {
    Decoded<std::string> id = call.argument<std::string>("analysisId");
    if (!id) {
      // A rejected call still counts as handled, because it has had its answer; not_handled is
      // kept for names this function does not know.
      call.reject(id.error());
      return Disposition::handled;
    }
    call.responder().respond(Answer::success("null"));
    return Disposition::handled;
  }
  return Disposition::not_handled;
}

// Each case settles to {"ok": value} or {"error": value} through invoke, or
// to the raw reply text when posted to the channel directly.
std::string probe(const std::string& key) {
  return "const key = " + nlohmann::json(key).dump() + ";\n" + R"JS(
const invoke = window.__TESSOR_INVOKE__;
const channel = window.webkit.messageHandlers["tessor-invoke"];
const settle = async (call) => { try { return { ok: await call }; } catch (error) { return { error }; } };
const direct = async (message) => { try { return await channel.postMessage(message); } catch (error) { return "threw " + error; } };
const head = (name, presented) => JSON.stringify([name, presented]) + "\n";
return JSON.stringify({
  plain: await settle(invoke("engine_info", {})),
  name_extra_unit: await settle(invoke("engine_info\uD800garbage", {})),
  clear_extra_unit: await settle(invoke("clear_analysis\uDFFF", { analysisId: "1" })),
  argument_lone_surrogate: await settle(invoke("clear_analysis", { analysisId: "1\uD800" })),
  argument_too_long: await settle(invoke("clear_analysis", { analysisId: "x".repeat(1000) })),
  direct_exact_key: await direct(head("engine_info", key) + "{}"),
  direct_key_extra_unit: await direct(head("engine_info", key + "\uFFFD") + "{}"),
  direct_key_raw_lone_surrogate: await direct('["engine_info","' + key + '\uD800"]\n{}'),
  direct_key_escaped_lone_surrogate: await direct('["engine_info","' + key + '\\ud800"]\n{}'),
  direct_key_prefix: await direct(head("engine_info", key.slice(0, 19)) + "{}"),
  direct_object: await direct({ command: "engine_info", args: "{}", key }),
  direct_too_long: await direct(head("clear_analysis", key) + "x".repeat(20000000)),
});
)JS";
}

// Runs the window with the probe and returns the line it printed.
std::string run_probe() {
  // The process id keeps test processes running at the same time out of each other's folders.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tessor-invoke-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The web view keeps its data under the user's folders: use scratch ones.
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  std::filesystem::create_directories(dir / "cache");

  HostBuilder builder;
  // The key has to be read before the builder is moved into Desktop::build; the direct cases
  // present it, whole or altered.
  const std::string key = builder.invoke_key();
  builder.command_handler(handle).main_thread_commands({"engine_info", "clear_analysis"}).max_argument_bytes(
      MAX_ARGUMENT_BYTES);
  DesktopOptions options;
  options.probe_script = probe(key);
  DesktopBuild built = Desktop::build(std::move(builder), page_context(), options);
  if (!built.ok()) return "no display";

  const std::filesystem::path out = dir / "probe.out";
  // Text already buffered must leave before the descriptor is swapped, or it would end up in the
  // probe's file.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  std::FILE* file = std::fopen(out.c_str(), "w");
  ::dup2(::fileno(file), STDOUT_FILENO);
  // The probe's result ends the main loop, so run() returns by itself. The temporary that take()
  // yields is destroyed at the end of this statement, while standard output still points at the
  // file.
  const int status = built.take()->run();
  // The printed line may still sit in the stdio buffer; flushing after the descriptor is restored
  // would send it to the real output and leave the file without it.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::fclose(file);

  std::ifstream in(out);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    // Other output may share the file. JSON.stringify keeps insertion order, so the probe's line
    // begins with its first key, `plain`; renaming or moving that key breaks this match.
    if (line.starts_with("{\"plain\"")) found = line;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  // A non-zero status comes back as plain text, which is not JSON, so the test's parse check fails
  // and prints it.
  return status == 0 ? found : "probe failed with status " + std::to_string(status);
}

TEST(DesktopInvoke, NamesKeysAndArgumentTextsArriveExactlyOrAreRefused) {
  const std::string line = run_probe();
  if (line == "no display") GTEST_SKIP() << "no display";
  ASSERT_FALSE(line.empty());
  // With exceptions off, bad text gives a discarded value, and the next assertion can show the
  // line that was received.
  const nlohmann::json result = nlohmann::json::parse(line, nullptr, false);
  ASSERT_FALSE(result.is_discarded()) << line;
  const auto error = [](const std::string& text) { return nlohmann::json{{"error", text}}; };
  // U+FFFD in UTF-8, the character that stands in for a lone surrogate once the command name has
  // become UTF-8.
  const std::string replacement = "\xEF\xBF\xBD";
  // The outer `ok` is added by the script's settle function; the inner one is the handler's own
  // answer.
  EXPECT_EQ(result["plain"], nlohmann::json({{"ok", {{"ok", 1}}}}));
  EXPECT_EQ(result["name_extra_unit"], error("unknown command `engine_info" + replacement + "garbage`"));
  EXPECT_EQ(result["clear_extra_unit"], error("unknown command `clear_analysis" + replacement + "`"));
  EXPECT_EQ(result["argument_lone_surrogate"], error("invalid args for command `clear_analysis`: not valid JSON"));
  EXPECT_EQ(result["argument_too_long"], error("invalid args for command `clear_analysis`: larger than 1000 bytes"));
  EXPECT_EQ(result["direct_exact_key"], R"(s{"ok":1})");
  // The key plus U+FFFD is well-formed text but a different key, so it gets the key error; the two
  // lone-surrogate variants below are refused earlier, as malformed.
  EXPECT_EQ(result["direct_key_extra_unit"], "e\"invalid invoke key for command `engine_info`\"");
  EXPECT_EQ(result["direct_key_raw_lone_surrogate"], "e\"malformed invocation\"");
  EXPECT_EQ(result["direct_key_escaped_lone_surrogate"], "e\"malformed invocation\"");
  EXPECT_EQ(result["direct_key_prefix"], "e\"invalid invoke key for command `engine_info`\"");
  EXPECT_EQ(result["direct_object"], "e\"malformed invocation\"");
  // Twenty million x's are not valid JSON either, yet the size error is the expected one: length
  // is judged before content.
  EXPECT_EQ(result["direct_too_long"], "e\"invalid args for command `clear_analysis`: larger than 1000 bytes\"");
}

}  // namespace
}  // namespace shell::gtk
