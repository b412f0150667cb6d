#!/usr/bin/env bash
# Configures and builds the project in build/ (Release with debug info, Ninja).
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/setup.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${STUNTLINE_CMAKE_ARGS:-} >/dev/null
# Two jobs per core keeps small CI machines busy without running out of memory.
ninja -C build -j "$(( $(nproc) + 1 ))" "$@"
