#!/usr/bin/env python3
"""Offscreen pictures of every level from above, for the gallery in docs/levels.md:

    python3 tools/contentgen/levelshots.py build/stuntline docs/images

writes free-level-01.png .. and story-level-01.png .. (400x240): the level's world (and, in free
mode, the parking lot) with one level and a camera high beside it, in a temporary copy of the
content, so content/ is left untouched."""

import sys

sys.dont_write_bytecode = True  # set before the local imports: no caches in the source tree

import json
import shutil
import subprocess
import tempfile
from pathlib import Path

from common import CONTENT, instance, look_at_euler, obj, write_json

ORIGIN = (-319.0, 40.96, -1000.0)


def free_levels():
    """The level files of the free grid, in order."""
    scene = json.loads((CONTENT / "scenes" / "FreeMode.json").read_text())
    levels = next(o for o in scene["objects"] if o.get("name") == "Levels")
    return [c["prefab"] for c in levels["children"]]


def story_levels():
    """The level files of the story ladder, in order."""
    scene = json.loads((CONTENT / "scenes" / "GT.json").read_text())
    levels = next(o for o in scene["objects"] if o.get("name") == "Levels")
    return [c["prefab"] for c in levels["children"]]


def story_view(level):
    """Eye and target that frame a story level, which may bend away from +z: its racing line's
    extent, seen from the +x side and above, its start at the left."""
    doc = json.loads((CONTENT / (level + ".json")).read_text())
    ox, oy, oz = doc["origin"]
    pts = doc["race"]["line"]["points"]
    xs, zs = [ox + p[0] for p in pts], [oz + p[2] for p in pts]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    span = max(max(zs) - min(zs), 1.6 * (max(xs) - min(xs))) + 30
    d = span / 1.25
    eye = (cx + 0.57 * d, oy + 0.82 * d, cz)
    return eye, (cx, oy, cz)


def story_scene(level_prefab, eye, target):
    cam = obj("Main Camera", tag="MainCamera", pos=eye, euler=look_at_euler(eye, target),
              components=[{"type": "Camera", "fieldOfView": 50, "farClip": 2000}])
    sky = instance("course/GTSky", name="RenderSettings", overrides={".": {"RenderSettings": {"fogDensity": 0.0004}}})
    return {"objects": [cam, instance("course/GTSun", name="Sun"), sky, instance("course/GTWorld", name="World"),
                        instance(level_prefab, name="Level")]}


def length_of(level):
    """How far along +z (metres) the level's pieces reach."""
    pieces = json.loads((CONTENT / (level + ".json")).read_text())["pieces"]
    return max(p["at"][2] + p.get("length", 0) for p in pieces)


def shot_scene(level_prefab, eye, target):
    """The free-mode world with one level and a camera high beside it; no player, no UI."""
    cam = obj("Main Camera", tag="MainCamera", pos=eye, euler=look_at_euler(eye, target),
              components=[{"type": "Camera", "fieldOfView": 55, "farClip": 1500}])
    return {"objects": [cam,
                        instance("course/FreeSun", name="Sun"),
                        instance("course/FreeSky", name="RenderSettings"),
                        instance("course/FreeWorld", name="World"),
                        instance("freemode/ParkingLot", name="ParkingLot"),
                        instance(level_prefab, name="Level")]}


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: levelshots.py STUNTLINE_EXE OUT_DIR")
    exe, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    x, y, z = ORIGIN
    with tempfile.TemporaryDirectory() as tmp:
        content = Path(tmp) / "content"
        shutil.copytree(CONTENT, content)
        for i, level in enumerate(free_levels()):
            # From the side and above, the course runs across the picture, the lot at its left.
            n = length_of(level)
            middle = z + 0.5 * n - 15
            eye = (x + 0.52 * n, y + 0.26 * n, middle)
            write_json(content / "scenes" / "LevelShot.json", shot_scene(level, eye, (x, y - 0.05 * n, middle)))
            png = (out / ("free-level-%02d.png" % (i + 1))).resolve()
            subprocess.run([exe, "--offscreen", "--content", str(content), "--scene", "LevelShot", "--data-dir",
                            str(Path(tmp) / "data"), "--screen", "400x240", "--run-seconds", "0.3",
                            "--screenshot-at", "0.2", str(png)], check=True, capture_output=True)
            print("wrote", png)
        for i, level in enumerate(story_levels()):
            eye, target = story_view(level)
            write_json(content / "scenes" / "LevelShot.json", story_scene(level, eye, target))
            png = (out / ("story-level-%02d.png" % (i + 1))).resolve()
            subprocess.run([exe, "--offscreen", "--content", str(content), "--scene", "LevelShot", "--data-dir",
                            str(Path(tmp) / "data"), "--screen", "400x240", "--run-seconds", "0.3",
                            "--screenshot-at", "0.2", str(png)], check=True, capture_output=True)
            print("wrote", png)

if __name__ == "__main__":
    main()
