#!/usr/bin/env bash
# Builds the release program and starts it (build/release/app/tessor-cabrel).
# The page is built from ui/ as part of the native build.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/node-env.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target tessor-cabrel
exec build/release/app/tessor-cabrel "$@"
