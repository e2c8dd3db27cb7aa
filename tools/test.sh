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
fuzz_seconds=${TESSOR_FUZZ_SECONDS:-60}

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
# Every target at once, each for $fuzz_seconds: its options stand beside its
# seeds (fuzz/corpus/<name>.options), and its large seeds (inputs at the real
# limits, the shipped model files) are made into its work corpus at run time.
fuzz_run=build/fuzz/corpus-run
rm -rf "$fuzz_run"; mkdir -p "$fuzz_run"
fuzz_names=(); fuzz_pids=()
step "fuzz every target for ${fuzz_seconds}s, in parallel"
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); short=${name#fuzz_}
  work="$fuzz_run/$name"
  mkdir -p "$work" "$work.crashes"
  python3 fuzz/make_seeds.py "$short" "$work"
  options=()
  if [ -f "fuzz/corpus/$short.options" ]; then
    mapfile -t options < <(grep -Ev '^[[:space:]]*(#|$)' "fuzz/corpus/$short.options")
  fi
  # The fuzzer's progress lines go to a log; a failure shows its tail. The
  # target's own options come last, so they override the defaults here.
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work.crashes/" "${options[@]}" "$work" "$root/fuzz/corpus/$short" >"$work.log" 2>&1 &
  fuzz_names+=("$name"); fuzz_pids+=("$!")
done
fuzz_failed=()
for i in "${!fuzz_pids[@]}"; do
  name=${fuzz_names[$i]}; work="$fuzz_run/$name"
  if wait "${fuzz_pids[$i]}"; then
    printf '%-22s %s | %s\n' "$name" "$(grep -E '^#[0-9]+' "$work.log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')" \
      "$(grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work.log" | tr '\n' ' ')"
  else
    tail -n 80 "$work.log"
    fuzz_failed+=("$name")
  fi
done
if [ "${#fuzz_failed[@]}" -ne 0 ]; then
  for name in "${fuzz_failed[@]}"; do
    echo "FUZZ FAILURE in $name (log: $fuzz_run/$name.log); the inputs that failed are kept:" >&2
    find "$fuzz_run/$name.crashes" -type f | sed 's/^/  /' >&2
  done
  exit 1
fi
fi

if runs page && [ -f ui/package.json ]; then
  step "page: type check, unit tests, build"
  (cd ui && npm run typecheck && npm test && npm run build)
fi
step "all tests passed"
