#!/usr/bin/env python3
"""Renders contact sheets of the generated cars and tires with the real renderer:

    python3 tools/contentgen/gallery.py build/stuntline docs/images

writes cars.png (all eleven cars side by side), tires.png (the six wheel designs) and
gt-course.png / freemode-course.png (each course seen from above its start). The scenes are
built in a temporary copy of the content tree, so content/ is left untouched."""

import sys

sys.dont_write_bytecode = True  # set before the local imports: no caches in the source tree

import json
import shutil
import subprocess
import tempfile
from pathlib import Path

import cars
import levels
import tires
from common import CONTENT, LIT, instance, look_at_euler, obj, plane, renderer, write_json

COLUMNS = 4


def stage(shots):
    """A showroom: grey floor, sun, sky and the given objects."""
    return [
        obj("Sun", euler=(42, -35, 0), components=[{"type": "Light", "intensity": 1.05, "shadows": True,
                                                     "shadowStrength": 0.6}]),
        obj("RenderSettings", components=[{"type": "RenderSettings", "fogDensity": 0.0005,
                                           "skyTop": "#4f86d6", "skyHorizon": "#dfe8f1"}]),
        obj("Floor", components=[renderer(plane((300, 300), "#b9bec6"), LIT, True)]),
    ] + shots


def car_scene():
    shots = []
    for i in range(len(cars.CARS)):
        row, col = divmod(i, COLUMNS)
        # Cars are parked as props: no physics runs in a screenshot of one frame.
        shots.append(instance("car/SmashCar%d" % i, name="Car%d" % i, pos=(col * 6.5, 0, -row * 7.5),
                              euler=(0, 25, 0)))
    eye = (9.75, 15, 11)
    target = (9.75, 0, -7)
    cam = obj("Main Camera", tag="MainCamera", pos=eye, euler=look_at_euler(eye, target),
              components=[{"type": "Camera", "fieldOfView": 48, "farClip": 400}])
    return {"objects": [cam] + stage(shots)}


def tire_scene():
    shots = []
    for i in range(len(tires.DESIGNS)):
        shots.append(instance("tire/Tire%d" % i, name="Tire%d" % i, pos=((i - 2.5) * 0.9, 0.36, 0),
                              euler=(0, -90, 0)))
    eye = (0, 1.2, -3.9)
    target = (0, 0.3, 0)
    cam = obj("Main Camera", tag="MainCamera", pos=eye, euler=look_at_euler(eye, target),
              components=[{"type": "Camera", "fieldOfView": 50, "farClip": 100}])
    return {"objects": [cam] + stage(shots)}


def course_view(content, scene, eye, target):
    """The level scene with its camera moved to a high view of the course."""
    path = content / "scenes" / (scene + ".json")
    d = json.loads(path.read_text())
    for o in d["objects"]:
        if o.get("name") == "Main Camera":
            o["transform"] = {"position": list(eye), "euler": look_at_euler(eye, target)}
            o["overrides"] = {".": {"Camera": {"fieldOfView": 62}}}
    path.write_text(json.dumps(d))


def shoot(exe, content, scene, out):
    data = Path(tempfile.mkdtemp())
    try:
        subprocess.run([exe, "--offscreen", "--content", str(content), "--scene", scene, "--data-dir",
                        str(data), "--screen", "1200x720", "--run-seconds", "0.2", "--screenshot-at", "0.1",
                        str(out)], check=True)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gallery.py STUNTLINE_EXE OUT_DIR")
    exe, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        content = Path(tmp) / "content"
        shutil.copytree(CONTENT, content)
        write_json(content / "scenes" / "CarGallery.json", car_scene())
        write_json(content / "scenes" / "TireGallery.json", tire_scene())
        shoot(exe, content, "CarGallery", (out / "cars.png").resolve())
        shoot(exe, content, "TireGallery", (out / "tires.png").resolve())
        x, y, z = levels.SPAWN
        for scene, name, target_z in (("GT", "gt-course", -780), ("FreeMode", "freemode-course", -800)):
            course_view(content, scene, (x + 120, y + 70, z - 60), (x, y - 10, target_z))
            shoot(exe, content, scene, (out / (name + ".png")).resolve())


if __name__ == "__main__":
    main()
