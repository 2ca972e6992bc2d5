#!/usr/bin/env bash
# Installs what is missing, builds into build/ (only what changed) and starts the suite.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build="${KVX_BUILD_DIR:-$top/build}"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target korvanix
exec "$build/src/app/korvanix" "$@"
