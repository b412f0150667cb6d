#!/usr/bin/env bash
# Drives the bot on every level and writes its times into the level files as their author
# times (tools/authortimes.py; --check compares instead of writing). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
ninja -C build stuntline >/dev/null
exec python3 tools/authortimes.py "$@"
