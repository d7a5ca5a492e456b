#!/usr/bin/env bash
# The first tap on each tab after start-up, when its screens are made, against a later tap on
# the same tab, when they are already there: from the tap to the frame that shows the tab,
# medians of N starts (default 11). Aim: a first tap within a frame (16.7 ms).
#   bench/first-tap.sh [RUNS]
# Runs offscreen unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-11}
build=${QUORVEX_BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target first_tap >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for _ in $(seq "$runs"); do
  timeout 60 "$build/bench/startup/first_tap" >>"$scratch/taps"
done

median() { # KEY
  awk -v key="$1" '$1 == key { print $2 }' "$scratch/taps" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
printf 'median of %d starts   first tap   later tap   ratio\n' "$runs"
met=0
for tab in $(awk '$1 ~ /^firstMs\./ { sub(/^firstMs\./, "", $1); print $1 }' "$scratch/taps" | sort -un); do
  first=$(median "firstMs.$tab")
  later=$(median "laterMs.$tab")
  awk -v tab="$tab" -v first="$first" -v later="$later" 'BEGIN {
    printf "tab %d               %7.1f ms  %7.1f ms   %5.2f\n", tab, first, later, first / later
    exit first <= 16.7 ? 0 : 1
  }' || met=1
done
exit $met
