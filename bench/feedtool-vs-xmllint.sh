#!/usr/bin/env bash
# Whole-process time and peak memory of quorvex-feed on a generated 35 MB feed of 20,000
# slots, against a bare `xmllint --noout` of the same file, measured side by side in one run;
# for both shapes of feed: HTML in character-data sections, and HTML escaped into the text
# with paragraphs, `&amp;` and `&nbsp;` throughout.
#   bench/feedtool-vs-xmllint.sh [BUILD_DIR] [RUNS]
# BUILD_DIR (default build-release, built here with -DCMAKE_BUILD_TYPE=Release when missing)
# must hold the feed tool and bench/make_feed. Each tool runs RUNS times (default 5), in
# turns; the medians of the times and the largest peak sizes are compared. Aim: time within
# 2x and peak memory within 1.5x of xmllint's, on either shape. Exits 1 when a ratio misses
# its aim.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-release}
runs=${2:-5}
if [ ! -x "$build/tools/quorvex-feed" ] || [ ! -x "$build/bench/make_feed" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target quorvex-feed make_feed >/dev/null
fi
command -v xmllint >/dev/null || { echo "xmllint missing: bash tools/install-deps.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
met=0
for shape in cdata escaped; do
"$build/bench/make_feed" $([ "$shape" = escaped ] && echo --escaped) "$work/feed.xml"
size=$(stat -c %s "$work/feed.xml")

# One run: "seconds kilobytes" of the command, its output thrown away.
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 2
  }
  cat "$work/time"
}

: >"$work/xmllint"
: >"$work/tool"
for _ in $(seq "$runs"); do
  measure xmllint --noout "$work/feed.xml" >>"$work/xmllint"
  measure "$build/tools/quorvex-feed" "$work/feed.xml" >>"$work/tool"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
xt=$(cut -d' ' -f1 "$work/xmllint" | median)
tt=$(cut -d' ' -f1 "$work/tool" | median)
xm=$(cut -d' ' -f2 "$work/xmllint" | sort -n | tail -1)
tm=$(cut -d' ' -f2 "$work/tool" | sort -n | tail -1)

awk -v shape="$shape" -v size="$size" -v runs="$runs" -v xt="$xt" -v tt="$tt" -v xm="$xm" -v tm="$tm" 'BEGIN {
  time = tt / xt; memory = tm / xm
  printf "%s feed: %.1f MB, %d runs each\n", shape, size / 1048576, runs
  printf "xmllint --noout: %.2f s, %.0f MB peak\n", xt, xm / 1024
  printf "quorvex-feed:    %.2f s, %.0f MB peak\n", tt, tm / 1024
  printf "time %.2fx (aim: within 2x), memory %.2fx (aim: within 1.5x)\n", time, memory
  exit (time <= 2 && memory <= 1.5) ? 0 : 1
}' || met=1
done
exit $met
