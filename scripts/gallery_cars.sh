#!/usr/bin/env bash
# Remakes docs/images/cars-painted.png: each of the eleven cars painted through the free-mode
# paint menu by a scripted player (one offscreen run per car), then all of them in one frame.
# Usage: scripts/gallery_cars.sh [OUT_PNG [KEEP_DIR]]   (KEEP_DIR keeps the runs' scripts,
# screenshots and paint files for a look; by default they go in a temporary directory)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh stuntline
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  python3 tools/contentgen/paintgallery.py build/stuntline "${1:-docs/images/cars-painted.png}" ${2:+"$2"}
