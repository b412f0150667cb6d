#!/usr/bin/env python3
"""Checks that only the platform module's object files reference SDL: runs nm over every
object of the engine, game and app libraries in a build tree (as its compile_commands.json
lists them, so objects of deleted sources do not count) and prints each other object that
uses an SDL symbol. Exits 1 on any, or when it finds no objects to check.

    python3 tools/checks/sdl_symbols.py BUILD_DIR"""

import json
import re
import subprocess
import sys
from pathlib import Path

TARGETS = ("stuntline_engine.dir", "stuntline_game.dir", "stuntline_app.dir", "stuntline.dir")
PLATFORM = "stuntline_engine.dir/platform/"


def sdl_symbols(obj):
    out = subprocess.run(["nm", "--undefined-only", "--format=posix", str(obj)],
                         capture_output=True, text=True, check=True).stdout
    return sorted({line.split()[0] for line in out.splitlines()
                   if line.split() and line.split()[0].startswith("SDL_")})


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = Path(sys.argv[1])
    commands = json.loads((build / "compile_commands.json").read_text())
    outputs = [(Path(c["directory"]), re.search(r"\s-o\s+(\S+)", c["command"]))
               for c in commands if "command" in c]
    objects = sorted({d / m.group(1) for d, m in outputs
                      if m and any("/%s/" % t in "/" + m.group(1) for t in TARGETS)})
    missing = [o for o in objects if not o.exists()]
    if missing:
        sys.exit("%s not built: build first" % missing[0])
    if not objects:
        sys.exit("no engine, game or app objects under %s: build first" % build)
    faults, platform_uses = [], False
    for obj in objects:
        used = sdl_symbols(obj)
        if PLATFORM in obj.as_posix():
            platform_uses |= bool(used)
        elif used:
            rel = obj.relative_to(build.resolve()).as_posix() if obj.is_absolute() else obj.as_posix()
            faults.append("%s: uses %s%s; only engine/platform may call SDL"
                          % (rel, ", ".join(used[:5]), ", ..." if len(used) > 5 else ""))
    if not platform_uses:
        faults.append("no platform object references SDL: are the platform objects built?")
    for f in faults:
        print(f)
    print("%d objects checked" % len(objects))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
