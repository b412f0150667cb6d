#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora from the content folder (never kept in the repository).

content/<kind>/: one file per scene, prefab, material and mesh file, prefixed with the byte that
tells the content fuzzer what it is, and one per generated-mesh path found in the content.
script/: the scripted-input files of the tests and a few made here, one per event kind.
"""
import hashlib
import json
import pathlib
import re
import sys

MAX_SEED = 64 * 1024  # the fuzzers' -max_len; a longer seed would only be cut short


def write(out_dir, data):
    if len(data) > MAX_SEED:
        return 0
    name = hashlib.sha1(data).hexdigest()
    (out_dir / name).write_bytes(data)
    return 1


def main(content, source, out):
    content, source, out = pathlib.Path(content), pathlib.Path(source), pathlib.Path(out)
    seeds = out / "content"
    scripts = out / "script"
    for d in (seeds, scripts):
        d.mkdir(parents=True, exist_ok=True)
    count = 0
    kinds = [("s", "scenes"), ("p", "resources"), ("m", "materials"), ("f", "meshes")]
    primitives = set()
    for prefix, folder in kinds:
        for f in sorted((content / folder).rglob("*.json")):
            text = f.read_bytes()
            primitives.update(re.findall(rb'"(primitive:[^"]*)"', text))
            count += write(seeds, prefix.encode() + text)
    for p in sorted(primitives):
        count += write(seeds, b"g" + p)

    events = [
        {"t": 0, "key": "space", "down": True},
        {"t": 0.5, "axis": "Vertical", "value": 1},
        {"t": 1, "touch": {"id": 0, "phase": "began", "x": 100, "y": 50}},
        {"t": 1.5, "touch": {"id": 0, "phase": "moved", "x": 120, "y": 60}},
        {"t": 2, "touch": {"id": 0, "phase": "ended"}},
        {"t": 3, "accel": [0.3, 0, -1]},
        {"t": 4, "click": "CanvasMenu/BtStory"},
        {"t": 5, "mouse": {"x": 10, "y": 20, "button": "left", "down": True}},
    ]
    count += write(scripts, json.dumps({"events": events}).encode())
    for e in events:
        count += write(scripts, json.dumps({"events": [e]}).encode())
    for f in sorted(source.glob("tests/**/*.json")):
        text = f.read_bytes()
        if b'"events"' in text:
            count += write(scripts, text)
    print(f"{count} seeds in {out}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: seeds.py CONTENT_DIR SOURCE_DIR OUT_DIR")
    main(*sys.argv[1:])
