#pragma once
// The window benchmark's probe: with TESSOR_CABREL_BENCH_ANALYSES=N in the
// environment the program loads its page as usual, then reports the page's
// start-up marks, loads the example and presses the run button N times,
// reporting progress after 200 runs and at the end, each report followed by
// a quiet pause in which the benchmark driver reads the processes' memory.
// Reports are console lines that begin with "tessor-bench "; the program
// quits after the last one. Driven by bench/window/bench_window.py.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessor::startup {

inline constexpr std::string_view BENCH_VARIABLE = "TESSOR_CABREL_BENCH_ANALYSES";

// The number of analyses that the variable's value asks for: decimal digits,
// 1 to 100,000; anything else asks for no benchmark.
std::optional<std::uint32_t> bench_analyses(const char* value) noexcept;

// An async function body for the web view.
std::string bench_probe_script(std::uint32_t analyses);

}  // namespace tessor::startup
