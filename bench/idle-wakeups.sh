#!/usr/bin/env bash
# How often the GUI thread wakes up while the app sits at rest on its first screen, against
# the bare Qt Quick app, watched side by side over the same SECONDS (default 60): the
# context switches of each program's main thread (voluntary ones are its returns from
# waiting), read from /proc once both have settled and again at the end.
#   bench/idle-wakeups.sh [SECONDS]
# Runs offscreen unless QT_QPA_PLATFORM says otherwise; QUORVEX_BENCH_ONLINE=1 lets the app
# make its start-up update check. Exit code 1 when the app wakes more often than the bare app.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${QUORVEX_BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target app_startup bare_startup >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QUORVEX_BENCH_STAY=1

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

start() { # NAME PROGRAM
  "$2" >"$scratch/$1.out" 2>"$scratch/$1.err" &
  pids+=($!)
  echo $! >"$scratch/$1.pid"
}
settled() { grep -q '^settledKb' "$scratch/$1.out" 2>/dev/null; }
switches() { # PID: voluntary and involuntary context switches of its main thread
  awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v, n}' \
    "/proc/$1/task/$1/status"
}

start app "$build/bench/startup/app_startup"
start bare "$build/bench/startup/bare_startup"
for _ in $(seq 300); do
  settled app && settled bare && break
  sleep 0.1
done
settled app && settled bare || { echo "a program did not settle" >&2; exit 2; }
# Past the first frames, fades and first loads.
sleep 2

app=$(cat "$scratch/app.pid") bare=$(cat "$scratch/bare.pid")
read -r app_v0 app_n0 < <(switches "$app")
read -r bare_v0 bare_n0 < <(switches "$bare")
sleep "$seconds"
read -r app_v1 app_n1 < <(switches "$app")
read -r bare_v1 bare_n1 < <(switches "$bare")

app_wakes=$((app_v1 - app_v0)) bare_wakes=$((bare_v1 - bare_v0))
printf 'GUI thread at rest over %s s      app   bare app\n' "$seconds"
printf 'wake-ups (voluntary switches)  %6d %6d\n' "$app_wakes" "$bare_wakes"
printf 'involuntary switches           %6d %6d\n' $((app_n1 - app_n0)) $((bare_n1 - bare_n0))
[ "$app_wakes" -le "$bare_wakes" ]
