#!/usr/bin/env bash
# Installs everything the build, the tests and the application need on Debian 12.
# Safe to run again: apt and npm ci both converge on the same state.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build pkg-config g++ clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libssl-dev libbrotli-dev
  python3 python3-numpy libpython3.11-stdlib libpython3.11-testsuite
  libgtk-3-dev libwebkit2gtk-4.1-dev xvfb xauth dbus-x11
  webkit2gtk-driver python3-selenium python3-gi gir1.2-gtk-3.0 openbox xdotool x11-utils imagemagick
  nodejs npm
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node may come from elsewhere than Debian; only install Debian's (which, when
# too old for the page, serves to install the pinned one) when there is none.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs|npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]}")
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

./tools/node/install.sh
source tools/node-env.sh
for lock in $(git ls-files '*package-lock.json' 2>/dev/null || find . -name package-lock.json -not -path '*/node_modules/*'); do
  dir=$(dirname "$lock")
  [ "${dir#./}" != tools/node ] || continue  # installed above, only when needed
  echo "install-deps: npm ci in $dir"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
done
