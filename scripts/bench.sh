#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks, printed as one table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh stuntline_bench
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
exec ./build/bench/stuntline_bench --benchmark_counters_tabular=true "$@"
