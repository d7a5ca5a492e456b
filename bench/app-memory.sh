#!/usr/bin/env bash
# What a slot costs the running app by resident size: fresh starts (the real window,
# offscreen) with an embedded programme of 10,000 slots against 1,000, alternated pair by
# pair with the order swapped, pinned to the cores in CPUS (default 0,1); per slot, the
# minimum, median and maximum over the pairs (default 11), against the aim of 3 KB a slot.
# build/bench/bench_records gives the records' own figure, resident next to heap.
#   bench/app-memory.sh [PAIRS]
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=${1:-11}
build=${QUORVEX_BUILD:-build}
cpus=${CPUS:-0,1}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target update_frame >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

rss() { # SLOTS
  taskset -c "$cpus" timeout 60 "$build/bench/startup/update_frame" --embedded --slots "$1" |
    awk '$1 == "residentKb" { print $2 }'
}
: >"${scratch:=$(mktemp)}"
trap 'rm -f "$scratch"' EXIT
for pair in $(seq "$pairs"); do
  if [ $((pair % 2)) -eq 1 ]; then
    few=$(rss 1000); many=$(rss 10000)
  else
    many=$(rss 10000); few=$(rss 1000)
  fi
  echo "$few $many" >>"$scratch"
done
awk -v pairs="$pairs" '
  { ++n; v[n] = ($2 - $1) * 1024 / 9000; few[n] = $1; many[n] = $2 }
  END {
    for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
    med = v[int((n + 1) / 2)]
    printf "app, fresh start, 10,000 slots against 1,000, %d pairs: %.2f %.2f %.2f KB a slot (min med max)\n", n, v[1] / 1024, med / 1024, v[n] / 1024
    printf "aim: at most 3 KB a slot: %s\n", med <= 3072 ? "met" : "NOT met"
    exit med <= 3072 ? 0 : 1
  }' "$scratch"
