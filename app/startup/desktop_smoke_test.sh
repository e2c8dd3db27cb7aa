#!/usr/bin/env bash
# Starts the real program under a virtual X server with the self-check on:
# the window opens, the page loads from the embedded assets and renders,
# its policy blocks an inline script, a new window and a navigation away
# from the app origin are refused, and the page's own invoke function
# reaches the native engine_info command, while names that differ from a
# command's by one lone surrogate reach none. A copy of the program without its
# model files still opens its window and answers engine_info with the
# resource error. Each run is bounded to 60 s. Skips (77) only when no X
# server can be started at all.
#   desktop_smoke_test.sh <path to tessor-cabrel>
set -uo pipefail
program=$1

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed"
timeout 30 xvfb-run -a true >/dev/null 2>&1 || skip "no X server could be started"

out=$(mktemp)
err=$(mktemp)
bare=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$bare"' EXIT

self_check() {
  TESSOR_CABREL_SELF_CHECK=1 timeout 60 \
    xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$1" >"$out" 2>"$err"
  status=$?
  line=$(grep '^{"title"' "$out" | tail -n 1)
}

fail() {
  echo "FAILED: $*"
  echo "--- standard output"
  cat "$out"
  echo "--- standard error"
  cat "$err"
  exit 1
}
expect_line() {
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  [ -n "$line" ] || fail "the program printed no self-check line"
  for expected in "$@"; do
    grep -qF -- "$expected" <<<"$line" || fail "the self-check line lacks $expected"
  done
}

self_check "$program"
expect_line '"title":"Tessor Cabrel"' '"rendered":true' '"inline_script_blocked":true' \
  '"new_window_refused":true' '"navigation_refused":true' \
  '"engine_info":{"schema_version":1' '"experiment_id":"E10"' '"artifact_verified":true' \
  '"near_names":["unknown command `engine_info�garbage`","unknown command `clear_analysis�`"]'
echo "with its model files: $line"

cp "$program" "$bare/"
if [ -d /usr/local/share/tessor-cabrel ] || [ -d /usr/share/tessor-cabrel ]; then
  echo "an installed copy provides the model files: run without them not checked"
else
  self_check "$bare/$(basename "$program")"
  expect_line '"rendered":true' '"rejected":{"code":"CABREL_RESOURCE_MISSING"'
  echo "without its model files: $line"
fi
echo "desktop smoke test passed"
