#!/usr/bin/env bash
# Runs the built suite on a small, busy machine: CTest and a number of busy loops share the
# same cores, so every test runs far slower than on a quiet desk. The loops end with the
# script, however it ends.
#   tools/loaded-test.sh                      two cores (0 and 1), four jobs, six loops, twice
#   tools/loaded-test.sh --cpus all --jobs 8 --loops 4 --runs 1
#   tools/loaded-test.sh --build build-sanitize ...
# Options: --cpus LIST (taskset's list, or "all"), --jobs N, --loops N, --runs N,
# --build DIR, and anything after -- goes to ctest (e.g. -- -R tst_search).
set -euo pipefail
cd "$(dirname "$0")/.."

cpus=0,1
jobs=4
loops=6
runs=2
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --loops) loops=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "loaded-test.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

pin=()
if [ "$cpus" != all ]; then
  pin=(taskset -c "$cpus")
fi

busy=()
stop_loops() {
  if [ ${#busy[@]} -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
trap stop_loops EXIT INT TERM

for ((i = 0; i < loops; ++i)); do
  "${pin[@]}" sh -c 'while :; do :; done' &
  busy+=($!)
done

for ((run = 1; run <= runs; ++run)); do
  echo "== run $run of $runs: ${pin[*]:-whole machine}, $jobs jobs, $loops busy loops"
  start=$(date +%s)
  "${pin[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 1500 "$@"
  echo "== run $run passed in $(($(date +%s) - start)) s"
done
