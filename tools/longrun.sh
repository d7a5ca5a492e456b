#!/usr/bin/env bash
# The long run: the app's real window under Xvfb, walked through every screen while the dev
# server serves a newer programme and tweets (searched every 2 s). Prints resident memory
# and warnings; non-zero when memory grew more than 10% after the warm-up or anything warned.
#   tools/longrun.sh [--minutes N] [--seed N] [--sanitize]     (default 10 minutes; CI runs 1)
# Builds on the normal build (build/, or $QUORVEX_BUILD); --sanitize on the sanitizer build
# (build-sanitize/), where a leak at exit or a memory fault fails the run instead of growth,
# which AddressSanitizer's own pools blur.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
seed=1
sanitize=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --sanitize) sanitize=1; shift ;;
    *) echo "usage: $0 [--minutes N] [--seed N] [--sanitize]" >&2; exit 2 ;;
  esac
done

build=${QUORVEX_BUILD:-build}
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "$sanitize" ]; then
  build=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=Debug -DQUORVEX_SANITIZE=ON -DQUORVEX_BENCHMARKS=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Mesa's GL driver, which Qt Quick draws with under Xvfb, is unloaded at exit with what it
  # allocated, so LeakSanitizer can neither see it freed nor name it: the window draws with
  # Qt Quick's software renderer here, as it does in the offscreen tests.
  export QT_QUICK_BACKEND=software
fi
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" --target quorvex_longrun quorvex-devserver

work=$(mktemp -d)
server=""
cleanup() {
  local status=$?
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# A free port first; the feed, whose photo addresses name the server, is written after.
"$build/tools/devserver/quorvex-devserver" --port 0 "$work/newer.xml" \
  >"$work/server.out" 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do
  grep -q '^Serving' "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
base=$(sed -n 's|^Serving .* at \(http://127.0.0.1:[0-9]*\)/.*|\1|p' "$work/server.out")
[ -n "$base" ] || { echo "the dev server did not start" >&2; cat "$work/server.log" >&2; exit 2; }
tools/devserver/newer-feed.sh "$work/newer.xml" "$base" >/dev/null

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 480x800x24" \
  "$build/tests/quorvex_longrun" --seconds $((minutes * 60)) --seed "$seed" \
  --update-url "$base/feed/schedule.xml" --search-url "$base"
