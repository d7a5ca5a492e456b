#!/usr/bin/env bash
# A newer programme of 10,000 slots arriving while the app shows its schedule (built as
# bench/startup/update_frame), alternated with a fresh start that has the same programme
# embedded; medians of N runs of each (default 7):
#   - the last byte of the reply to the first frame that shows the new programme (aim 200 ms),
#   - the user-interface thread's processor time in between (aim under 50 ms),
#   - resident memory a second after that frame, against the fresh start (aim within 1.2x).
#   bench/update.sh [RUNS]
# Runs offscreen unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-7}
build=${QUORVEX_BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target update_frame >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

program="$build/bench/startup/update_frame"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for i in $(seq "$runs"); do
  # Alternate which goes first.
  for which in $( ((i % 2)) && echo "update fresh" || echo "fresh update"); do
    if [ "$which" = update ]; then
      timeout 60 "$program" >>"$scratch/update"
    else
      timeout 60 "$program" --embedded >>"$scratch/fresh"
    fi
  done
done

median() { # KEY FILE
  awk -v key="$1" '$1 == key { print $2 }' "$2" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
frame=$(median replyToFrameMs "$scratch/update")
ui=$(median uiThreadMs "$scratch/update")
updated=$(median residentKb "$scratch/update")
fresh=$(median residentKb "$scratch/fresh")
awk -v runs="$runs" -v frame="$frame" -v ui="$ui" -v updated="$updated" -v fresh="$fresh" 'BEGIN {
  ratio = updated / fresh
  printf "median of %d runs each, 10,000 slots\n", runs
  printf "reply to first frame:     %7.1f ms (aim 200 ms)\n", frame
  printf "UI thread meanwhile:      %7.1f ms (aim under 50 ms)\n", ui
  printf "memory after the update:  %7.1f MB, fresh start with it %.1f MB: %.2fx (aim 1.2x)\n",
    updated / 1024, fresh / 1024, ratio
  exit (frame <= 200 && ui < 50 && ratio <= 1.2) ? 0 : 1
}'
