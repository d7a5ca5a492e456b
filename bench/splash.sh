#!/usr/bin/env bash
# When the schedule's rows are first wholly uncovered after launch, with the splash's real
# minimum of 2000 ms: medians of N starts (default 11), offscreen and on Xvfb.
#   bench/splash.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QUORVEX_BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target app_startup startup_compare >/dev/null

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QUORVEX_BENCH_SPLASH=2000
compare=("$build/bench/startup/startup_compare" "$@" "$build/bench/startup/app_startup")

echo "offscreen:"
QT_QPA_PLATFORM=offscreen "${compare[@]}"
echo "Xvfb:"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 480x800x24" "${compare[@]}"
