#!/usr/bin/env bash
# The first tap on each tab after start-up, when its screens have been made while the app was
# idle but never shown, against a later tap on the same tab: from the tap to the frame that
# shows the tab, minimum, median and maximum over N starts (default 11, each a pair of a
# first and a later tap per tab; the tabs are tapped in turn from the first in one start and
# from the last in the next). Aim: a first tap within a frame (16.7 ms), by the median; the
# script says whether each tab meets it.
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
# The tabs' order alternates from one start to the next.
for run in $(seq "$runs"); do
  order=()
  [ $((run % 2)) -eq 0 ] && order=(--reverse)
  timeout 60 "$build/bench/startup/first_tap" "${order[@]}" >>"$scratch/taps"
done

# "min median max" of a key's values over the starts.
spread() { # KEY
  awk -v key="$1" '$1 == key { print $2 }' "$scratch/taps" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%s %s %s", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
}
printf '%d starts, tabs in alternate order; ms   first tap (min med max)     later tap (min med max)   aim\n' "$runs"
met=0
for tab in $(awk '$1 ~ /^firstMs\./ { sub(/^firstMs\./, "", $1); print $1 }' "$scratch/taps" | sort -un); do
  read -r f1 f2 f3 <<<"$(spread "firstMs.$tab")"
  read -r l1 l2 l3 <<<"$(spread "laterMs.$tab")"
  awk -v tab="$tab" -v f1="$f1" -v f2="$f2" -v f3="$f3" -v l1="$l1" -v l2="$l2" -v l3="$l3" 'BEGIN {
    printf "tab %d          %7.1f %7.1f %7.1f     %7.1f %7.1f %7.1f     first within 16.7 ms: %s\n",
      tab, f1, f2, f3, l1, l2, l3, f2 <= 16.7 ? "met" : "NOT met"
    exit f2 <= 16.7 ? 0 : 1
  }' || met=1
done
exit $met
