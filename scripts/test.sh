#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs every test: unit tests, the content
# validator and the whole-game scenario runs; then fuzzes the content loader and the script
# timeline for a bounded time each (STUNTLINE_FUZZ_SECONDS, default 60; 0 skips).
set -euo pipefail
cd "$(dirname "$0")/.."
STUNTLINE_CMAKE_ARGS="-DSTUNTLINE_WERROR=ON" scripts/build.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
fuzz_seconds="${STUNTLINE_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" != 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds"
fi
