#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

# A window needs a display; without one SDL would wait for ever with nothing to show.
needs_display=1
for a in "$@"; do
  case "$a" in --headless|--offscreen|--help|-h) needs_display=0 ;; esac
done
if [ "$needs_display" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
   [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "play.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "  Run it under a virtual one:   xvfb-run -a scripts/play.sh $*" >&2
  echo "  or render without a display:  scripts/play.sh --offscreen --run-seconds 10 --screenshot-at 5 shot.png" >&2
  exit 1
fi

scripts/build.sh stuntline
exec ./build/stuntline "$@"
