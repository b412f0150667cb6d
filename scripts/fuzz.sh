#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for a bounded time, starting from a seed corpus made from content/.
# Usage: scripts/fuzz.sh [SECONDS_EACH] [TARGET...]   (default 60 s; targets content and script)
# A crash leaves its input in build-fuzz/found-TARGET/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(content script)

scripts/setup.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTUNTLINE_FUZZ=ON >/dev/null
ninja -C build-fuzz -j "${STUNTLINE_JOBS:-$(( $(nproc) + 1 ))}" "${targets[@]/#/fuzz_}"

rm -rf build-fuzz/seeds
python3 tools/fuzz/seeds.py content . build-fuzz/seeds
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for t in "${targets[@]}"; do
  work="build-fuzz/corpus-$t"
  found="build-fuzz/found-$t"
  mkdir -p "$work" "$found"
  echo "fuzz_$t: $seconds s"
  status=0
  "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$found/" "$work" "build-fuzz/seeds/$t" \
    > "build-fuzz/fuzz_$t.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|fuzz_$t outcomes|==[0-9]+==ERROR|SUMMARY)|runtime error" \
    "build-fuzz/fuzz_$t.log" || true
  if [ "$status" != 0 ] || compgen -G "$found/*" >/dev/null; then
    echo "fuzz_$t failed (exit $status); see build-fuzz/fuzz_$t.log and $found/" >&2
    exit 1
  fi
done
