#!/usr/bin/env bash
# Runs every test: the native suite, the same suite under ASan+UBSan and under
# TSan, each fuzz target for a bounded time from its seed corpus, and the
# page's checks. TESSOR_TEST_STAGES picks some of them (default: all):
#   TESSOR_TEST_STAGES="native page" ./tools/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/node-env.sh
stages=" ${TESSOR_TEST_STAGES:-native sanitizers fuzz page} "
runs() { [[ $stages == *" $1 "* ]]; }
for s in $stages; do
  case $s in native|sanitizers|fuzz|page) ;; *) echo "test.sh: no stage '$s' (native sanitizers fuzz page)" >&2; exit 2 ;; esac
done
root=$PWD
jobs=$(nproc)
fuzz_seconds=${TESSOR_FUZZ_SECONDS:-30}

step() { printf '\n==== %s\n' "$*"; }

if runs native; then
step "native build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
step "native tests"
ctest --test-dir build/release --output-on-failure -j "$jobs"
fi

if runs sanitizers; then
step "sanitizer build (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSOR_SANITIZE=ON -DTESSOR_BENCH=OFF -DTESSOR_SHELL=OFF
cmake --build build/asan -j "$jobs"
step "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE slow

step "thread sanitizer build (TSan)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_THREAD_SANITIZE=ON -DTESSOR_BENCH=OFF -DTESSOR_SHELL=OFF
cmake --build build/tsan -j "$jobs"
step "thread sanitizer tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -LE slow
fi

if runs fuzz; then
step "fuzz build (clang-14 + libFuzzer)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DTESSOR_FUZZ=ON -DBUILD_TESTING=OFF -DTESSOR_BENCH=OFF -DTESSOR_SHELL=OFF
cmake --build build/fuzz -j "$jobs"
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/corpus-run/$name"
  rm -rf "$work"; mkdir -p "$work"
  step "fuzz $name for ${fuzz_seconds}s"
  # The fuzzer's progress lines go to a log; a failure shows its tail.
  if ! "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work" "$seeds" >"$work.log" 2>&1; then
    tail -n 80 "$work.log"
    echo "fuzz target $name failed; crashing inputs are in $work/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work.log" || tail -n 3 "$work.log"
done
fi

if runs page && [ -f ui/package.json ]; then
  step "page: type check, unit tests, build"
  (cd ui && npm run typecheck && npm test && npm run build)
fi
step "all tests passed"
