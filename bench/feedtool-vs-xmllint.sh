#!/usr/bin/env bash
# Whole-process time and peak resident memory of quorvex-feed against a bare
# `xmllint --noout` of the same file, on every way a feed may be written: the generated
# programme of 20,000 slots (35 MB) with its HTML in character-data sections or escaped into
# the text, the first also with a document type whose entities its texts name, with prefixed
# names, in UTF-16 and in ISO-8859-1; and, for memory at every size, the character-data feed
# at 1,000 and 10,000 slots and the embedded programme (47 KB).
#   bench/feedtool-vs-xmllint.sh [BUILD_DIR] [PAIRS]
# BUILD_DIR (default build-release, built here with -DCMAKE_BUILD_TYPE=Release when missing)
# must hold the feed tool and bench/make_feed. Each feed is timed in PAIRS pairs (default
# 11), xmllint and the tool one after the other, the order of the two swapped from pair to
# pair; both run pinned to the cores in CPUS (default 0,1). Per feed it prints the median
# times and, over the pairs, the tool's time and peak memory as a multiple of xmllint's in
# the same pair: minimum, median, maximum. Aims (the median of the pairs): time within 1.5x
# on the plain feeds, within 2x on every other shape; peak memory within 1.2x at every size.
# Each pair also runs bench/feed_floor, a program that only loads Qt Core and opens the
# collation the tool's sorts use: the least the tool can peak at. Its median against
# xmllint's is the "floor" column, and where the floor alone is past the memory aim, the
# aim is marked out of reach while the tool loads Qt Core.
# Exits 1 when a feed misses an aim.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-release}
pairs=${2:-11}
cpus=${CPUS:-0,1}
if [ ! -x "$build/tools/quorvex-feed" ] || [ ! -x "$build/bench/make_feed" ] \
  || [ ! -x "$build/bench/feed_floor" ]; then
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target quorvex-feed make_feed feed_floor >/dev/null
fi
command -v xmllint >/dev/null || { echo "xmllint missing: bash tools/install-deps.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: "microseconds kilobytes" of the command, its output thrown away.
measure() {
  local start end
  start=${EPOCHREALTIME/./}
  taskset -c "$cpus" /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 2
  }
  end=${EPOCHREALTIME/./}
  echo "$((end - start)) $(cat "$work/rss")"
}

printf '%-28s %7s %9s %9s  %-20s %-20s %-6s %s\n' feed MB xmllint tool "time (min med max)" \
  "memory (min med max)" floor "aims met"
met=0
# name, time aim, make_feed arguments (or a file to copy)
while read -r name aim args; do
  if [ -f "$args" ]; then
    cp "$args" "$work/feed.xml"
  else
    # shellcheck disable=SC2086
    "$build/bench/make_feed" $args "$work/feed.xml"
  fi
  size=$(stat -c %s "$work/feed.xml")
  : >"$work/pairs"
  for pair in $(seq "$pairs"); do
    if [ $((pair % 2)) -eq 1 ]; then
      x=$(measure xmllint --noout "$work/feed.xml")
      t=$(measure "$build/tools/quorvex-feed" "$work/feed.xml")
    else
      t=$(measure "$build/tools/quorvex-feed" "$work/feed.xml")
      x=$(measure xmllint --noout "$work/feed.xml")
    fi
    f=$(measure "$build/bench/feed_floor" --collation)
    echo "$x $t $f" >>"$work/pairs"
  done
  awk -v name="$name" -v size="$size" -v aim="$aim" '
    function sortv(a, n,   i, j, v) { for (i = 2; i <= n; ++i) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; --j) a[j + 1] = a[j]; a[j + 1] = v } }
    function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    { ++n; xt[n] = $1; xm[n] = $2; tt[n] = $3; tm[n] = $4; rt[n] = $3 / $1; rm[n] = $4 / $2; rf[n] = $6 / $2 }
    END {
      sortv(xt, n); sortv(tt, n); sortv(rt, n); sortv(rm, n); sortv(rf, n)
      time = median(rt, n); memory = median(rm, n); floor = median(rf, n)
      ok = time <= aim && memory <= 1.2
      verdict = memory <= 1.2 ? "yes" : (floor > 1.2 ? "NO (out of reach with Qt Core: the floor is past it)" : "NO")
      printf "%-28s %7.2f %7.1fms %7.1fms  %.2f %.2f %.2fx     %.2f %.2f %.2fx     %.2fx  time <= %sx %s, memory <= 1.2x %s\n",
        name, size / 1048576, median(xt, n) / 1000, median(tt, n) / 1000, rt[1], time, rt[n],
        rm[1], memory, rm[n], floor, aim, time <= aim ? "yes" : "NO",
        verdict
      exit ok ? 0 : 1
    }' "$work/pairs" || met=1
done <<EOF
character-data 1.5 --slots 20000
escaped 1.5 --escaped
doctype,entities 2 --writing doctype
doctype,entities,escaped 2 --escaped --writing doctype
prefixed 2 --writing prefixed
utf-16 2 --writing utf16
iso-8859-1 2 --writing latin1
character-data,10,000-slots 1.5 --slots 10000
character-data,1,000-slots 1.5 --slots 1000
embedded-programme 1.5 data/quorvex.xml
EOF
echo "$pairs pairs per feed, pinned to cores $cpus; floor: peak memory of bench/feed_floor --collation"
echo "(Qt Core, the libraries it brings and the sorts' collation, nothing read) against xmllint's"
exit $met
