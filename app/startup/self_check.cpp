/*
 * Supplies the script that probes the loaded page and returns its findings as one JSON text.
 */
#include "app/startup/self_check.hpp"

namespace tessor::startup {

std::string_view self_check_script() noexcept {
  // The view refers to a string literal, so it stays valid for the whole run. The script waits up
  // to 20 seconds for content and then goes on regardless, so a page that never renders is
  // reported as such. It pauses 500 ms after the navigation attempt before comparing addresses, to
  // give it time to take effect. A rejected engine_info call is recorded in the result instead of
  // ending the script; Error objects become strings first, because JSON.stringify would write them
  // as {}.
  return R"JS(
const root = () => document.getElementById("root");
const rendered = () => Boolean(root() && root().childElementCount > 0);
const deadline = Date.now() + 20000;
while (!rendered() && Date.now() < deadline) {
  await new Promise((resume) => setTimeout(resume, 50));
}
const inline = document.createElement("script");
inline.textContent = "window.__selfCheckInlineRan = true;";
document.head.appendChild(inline);
const opened = window.open("https://example.invalid/", "_blank");
const before = location.href;
location.assign("https://example.invalid/elsewhere");
await new Promise((resume) => setTimeout(resume, 500));
let engineInfo;
try {
  engineInfo = await window.__TESSOR_INVOKE__("engine_info", {});
} catch (error) {
  engineInfo = { rejected: error instanceof Error ? String(error) : error };
}
// A name that differs from a command's by one unit (here a lone
// surrogate) names no command.
const refusal = async (call) => {
  try {
    await call;
    return "answered";
  } catch (error) {
    return error;
  }
};
const nearNames = [
  await refusal(window.__TESSOR_INVOKE__("engine_info\uD800garbage", {})),
  await refusal(window.__TESSOR_INVOKE__("clear_analysis\uDFFF", { analysisId: "1" })),
];
return JSON.stringify({
  title: document.title,
  rendered: rendered(),
  inline_script_blocked: window.__selfCheckInlineRan !== true,
  new_window_refused: opened === null,
  navigation_refused: location.href === before,
  engine_info: engineInfo,
  near_names: nearNames,
});
)JS";
}

}  // namespace tessor::startup
