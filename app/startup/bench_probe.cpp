/*
 * Turns an environment value into a count of analyses and builds the page script that carries out
 * that many. The parser decides whether there is a benchmark at all, and its result is the number
 * placed at the head of the script. Everything after that runs in the page: it waits for the
 * editors, reports, then repeats the analysis one press at a time.
 */
#include "app/startup/bench_probe.hpp"

#include <charconv>
#include <cstring>

namespace tessor::startup {

// A null value, as std::getenv returns for an unset variable, means no benchmark.
std::optional<std::uint32_t> bench_analyses(const char* value) noexcept {
  if (value == nullptr) return std::nullopt;
  const char* end = value + std::strlen(value);
  std::uint32_t count = 0;
  const auto [stop, error] = std::from_chars(value, end, count);
  // std::from_chars skips no white space and takes no sign for an unsigned type, so " 5" and "+5"
  // fail. "12x" parses as 12 but stops before the end, and is refused for that.
  if (error != std::errc{} || stop != end || count == 0 || count > 100000) return std::nullopt;
  return count;
}

std::string bench_probe_script(std::uint32_t analyses) {
  // For 500 the script opens with "const ANALYSES = 500;", which the fixed text below reads by
  // name.
  std::string script = "const ANALYSES = " + std::to_string(analyses) + ";\n";
  // The wait for the editors gives up after 30 seconds and reports null for a missing mark. Each
  // run starts its observer before the click and resolves only once the button has been seen
  // disabled and is enabled again; after 10 seconds it rejects, which ends the script with the
  // number of runs completed. With 200 analyses or fewer there is one progress report, not two.
  script += R"JS(
const report = (stage, extra) =>
  console.info("tessor-bench " + JSON.stringify({ stage, at: performance.timeOrigin + performance.now(), ...extra }));
const pause = (ms) => new Promise((resume) => setTimeout(resume, ms));
const markAt = (name) => {
  const mark = performance.getEntriesByName(name)[0];
  return mark ? performance.timeOrigin + mark.startTime : null;
};
const deadline = Date.now() + 30000;
while (markAt("tessor-editors-ready") === null && Date.now() < deadline) await pause(20);
const paints = {};
for (const entry of performance.getEntriesByType("paint")) paints[entry.name] = performance.timeOrigin + entry.startTime;
report("started", {
  time_origin: performance.timeOrigin,
  frame_painted: markAt("tessor-frame-painted"),
  engine_state_painted: markAt("tessor-engine-state-painted"),
  editors_ready: markAt("tessor-editors-ready"),
  paints,
  js_heap: performance.memory ? performance.memory.usedJSHeapSize : null,
});
await pause(6000);

const button = document.querySelector(".run-button");
const example = [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Load example"));
if (!button || !example) return JSON.stringify({ error: "run button or example button not found" });
example.click();
await pause(200);

// One press of the run button, finished when the button is enabled again.
const runOnce = () =>
  new Promise((resolve, reject) => {
    let wasDisabled = false;
    const timer = setTimeout(() => { observer.disconnect(); reject(new Error("an analysis did not finish")); }, 10000);
    const observer = new MutationObserver(() => {
      wasDisabled ||= button.disabled;
      if (wasDisabled && !button.disabled) {
        observer.disconnect();
        clearTimeout(timer);
        resolve();
      }
    });
    observer.observe(button, { attributes: true, attributeFilter: ["disabled"] });
    button.click();
  });

const began = performance.now();
for (let done = 1; done <= ANALYSES; ++done) {
  try {
    await runOnce();
  } catch (error) {
    return JSON.stringify({ error: String(error), done: done - 1 });
  }
  if (done === 200 || done === ANALYSES) {
    report("analyses", { done, ms: performance.now() - began });
    await pause(6000);
  }
}
return JSON.stringify({ done: ANALYSES, status: document.querySelector(".analysis-hint [role=status]")?.textContent });
)JS";
  return script;
}

}  // namespace tessor::startup
