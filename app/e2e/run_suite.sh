#!/usr/bin/env bash
# Runs one module of the window suite against the program, on a virtual X
# server of its own, inside a session bus. Skips (77) only when a tool the
# suite needs is not installed.
#   run_suite.sh <path to tessor-cabrel> <test module>
set -uo pipefail
program=$1
module=$2
python=/usr/bin/python3  # Debian's: the one with selenium and the GTK bindings

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo import dbus-run-session WebKitWebDriver; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
"$python" -c 'import selenium, gi' 2>/dev/null || skip "python3-selenium or python3-gi is not installed"

cd "$(dirname "$0")"
export TESSOR_PROGRAM=$program
exec dbus-run-session -- "$python" -m unittest -v "$module"
