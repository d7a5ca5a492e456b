#!/usr/bin/env bash
# Start-up and memory of the app against a bare Qt Quick Controls app, measured in the same
# run: builds both on the normal build (build/) and prints medians and ratios.
#   bench/startup.sh [--runs N]     (default 11 runs of each, alternated)
# Runs offscreen unless QT_QPA_PLATFORM says otherwise. Exit code 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QUORVEX_BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target app_startup bare_startup startup_compare

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
exec "$build/bench/startup/startup_compare" "$@" \
  "$build/bench/startup/app_startup" "$build/bench/startup/bare_startup"
