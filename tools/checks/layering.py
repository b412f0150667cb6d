#!/usr/bin/env python3
"""Checks the include rules of the engine: engine code includes only engine headers, and a
module includes only itself and the modules before it in the order that engine/CMakeLists.txt
declares (STUNTLINE_ENGINE_MODULES). Prints one line per fault, "file:line: why", and exits 1
when there is any.

    python3 tools/checks/layering.py [ROOT]   # ROOT: the source tree, default this checkout"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
PROJECT_DIRS = ("engine", "game", "app", "tests", "bench", "tools")


def module_order(cmake_file):
    text = cmake_file.read_text()
    m = re.search(r"set\(\s*STUNTLINE_ENGINE_MODULES\s+([^)]*)\)", text)
    if not m:
        raise SystemExit("%s: no set(STUNTLINE_ENGINE_MODULES ...)" % cmake_file)
    words = re.sub(r"#[^\n]*", "", m.group(1)).split()
    return {name: i for i, name in enumerate(words)}


def faults(root):
    engine = root / "engine"
    order = module_order(engine / "CMakeLists.txt")
    out = []
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".inl") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        own = path.relative_to(engine).parts[0]
        if own not in order:
            out.append("%s:1: module folder '%s' is not in the module order of "
                       "engine/CMakeLists.txt" % (rel, own))
            continue
        for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            parts = m.group(1).split("/")
            if parts[0] in PROJECT_DIRS and parts[0] != "engine":
                out.append("%s:%d: %s: engine code may include only engine/ headers"
                           % (rel, n, line.strip()))
            elif parts[0] == "engine" and len(parts) > 2:
                other = parts[1]
                if other not in order:
                    out.append("%s:%d: %s: '%s' is not a module in engine/CMakeLists.txt"
                               % (rel, n, line.strip(), other))
                elif order[other] > order[own]:
                    out.append("%s:%d: %s: module '%s' may not include '%s', which comes after "
                               "it in the module order of engine/CMakeLists.txt"
                               % (rel, n, line.strip(), own, other))
    return out


def main():
    root = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    found = faults(root)
    for line in found:
        print(line)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
