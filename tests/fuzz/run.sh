#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14, AddressSanitizer and UBSan (in build-fuzz/)
# and runs each for a bounded time.
#   tests/fuzz/run.sh [SECONDS]     (default 60 per target; JOBS=N builds with N jobs)
# Seeds: every file under tests/data/ and the dev server's canned replies. Each target
# first replays its regression inputs, tests/data/fuzz/<target>/, which is where an input
# that once failed goes once mended.
# Fails on a crash, a leak in our code, a mismatch with the reference reading, or an input
# taking over a second; the input is left in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
build=build-fuzz
bash tools/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUORVEX_SANITIZE=ON -DQUORVEX_FUZZ=ON -DQUORVEX_BENCHMARKS=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzzers --parallel "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
while read -r name <&3; do
  [ -n "$name" ] || continue
  target="$build/tests/fuzz/$name"
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  find tests/data -type f ! -path "tests/data/fuzz/*" -exec cp {} "$corpus/" \;
  cp tools/devserver/*.json "$corpus/" # canned search replies: the shape the tweet reader expects
  # A target may add libFuzzer flags of its own, one a line, in fuzz_<name>.options; they
  # hold for its regression inputs too.
  options=()
  if [ -f "tests/fuzz/$name.options" ]; then
    mapfile -t options < <(grep -v -e '^#' -e '^$' "tests/fuzz/$name.options")
  fi
  regressions=()
  if [ -d "tests/data/fuzz/$name" ]; then
    mapfile -t regressions < <(find "tests/data/fuzz/$name" -type f)
  fi
  if [ ${#regressions[@]} -gt 0 ]; then
    echo "== $name: ${#regressions[@]} regression inputs"
    "$target" -timeout=1 "${options[@]}" "${regressions[@]}" || status=1
  fi
  echo "== $name: ${seconds} s"
  # The fuzzer's running commentary goes to a log; its end is shown when the target fails.
  log="$findings/fuzz.log"
  if "$target" -max_total_time="$seconds" -timeout=1 -max_len=16384 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${options[@]}" "$corpus" >"$log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$log" || true
  else
    status=1
    tail -n 60 "$log"
  fi
done 3<"$build/tests/fuzz/targets.txt"
exit $status
