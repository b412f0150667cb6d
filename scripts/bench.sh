#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks: the engine modules' table, then the whole game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh stuntline_bench stuntline_game_bench
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
./build/bench/stuntline_bench --benchmark_counters_tabular=true "$@"
./build/bench/game/stuntline_game_bench --benchmark_counters_tabular=true "$@"
