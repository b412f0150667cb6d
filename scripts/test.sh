#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs every test: unit tests, the content
# validator and the whole-game scenario runs.
set -euo pipefail
cd "$(dirname "$0")/.."
STUNTLINE_CMAKE_ARGS="-DSTUNTLINE_WERROR=ON" scripts/build.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
