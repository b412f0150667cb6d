#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks: the engine modules' table, then the whole game
# against its figures (scripts/bench_table.py; pass --cores 2 to pin every run to two cores).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh stuntline stuntline_bench stuntline_game_bench stuntline_bare_gl
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
./build/bench/stuntline_bench --benchmark_counters_tabular=true
python3 scripts/bench_table.py --build build "$@"
