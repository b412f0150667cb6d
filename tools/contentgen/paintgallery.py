#!/usr/bin/env python3
"""Paints the eleven cars through the game itself and renders them side by side:

    python3 tools/contentgen/paintgallery.py build/stuntline docs/images/cars-painted.png [DATA_DIR]

For each car the real free-mode paint menu runs offscreen with scripted touches: a colour from
the wheel, repaint taps on both sides of the car, a decal from the strip, BACK. The paint files
land in one temporary data directory, which the car gallery scene (gallery.py's) then loads.
Content is untouched."""

import sys

sys.dont_write_bytecode = True  # set before the local imports: no caches in the source tree

import json
import math
import shutil
import subprocess
import tempfile
from pathlib import Path

import cars
import decals
import gallery
from common import CONTENT, write_json

MENU = "CanvasFree/PAINT/PaintUI/"
WHEEL = (694, 250, 90)  # the colour wheel's centre and radius on the 800 x 480 screen
# Per car: the wheel's hue (degrees) and distance from its centre (0.55 full colour, less
# paler, more darker), and the decal it wears.
LOOKS = [(210, 0.55, "Number1"), (0, 0.75, "Flames"), (55, 0.55, "Star"), (300, 0.4, "Heart"),
         (120, 0.8, "Number7"), (30, 0.55, "Chequered"), (180, 0.5, "Wings"), (90, 0.55, "Bolt"),
         (0, 0.05, "Number42"), (330, 0.55, "Badge"), (260, 0.7, "Target")]
# Screen points (origin bottom-left) between the tool panel and the wheel, over the car's side in
# the paint view whatever its height; a tap beside the car paints nothing.
SIDE = [(x, y) for y in (160, 210, 260, 310) for x in (310, 400, 490, 580)]


class Script:
    def __init__(self):
        self.events = []
        self.t = 0.0

    def at(self, dt, **event):
        self.t += dt
        self.events.append({"t": round(self.t, 3), **event})

    def click(self, path, dt=0.15):
        self.at(dt, click=path)

    def tap(self, x, y, dt=0.12):
        self.at(dt, touch={"id": 0, "phase": "began", "x": x, "y": y})
        self.at(0.04, touch={"id": 0, "phase": "ended", "x": x, "y": y})


def script_for(car):
    hue, radius, decal = LOOKS[car]
    names = [name for name, _ in decals.DECALS]
    s = Script()
    s.click("CanvasFree/GetInCar/BtPaint", 1.0)
    s.t += 0.8  # the view swings round the car
    for _ in range(4):
        s.click(MENU + "Header/FlecheRight")  # to the repaint page
    cx, cy, r = WHEEL
    s.tap(cx + round(r * radius * math.cos(math.radians(hue))), cy + round(r * radius * math.sin(math.radians(hue))))
    for side in range(2):
        for x, y in SIDE:
            s.tap(x, y)
        if side == 0:
            for _ in range(4):
                s.click(MENU + "BtTurnRight", 0.1)  # half a turn: the other side
            s.t += 0.8
    s.click(MENU + "Header/FlecheLeft")
    s.click(MENU + "Header/FlecheLeft")  # the decal page
    s.click(MENU + "Tools/ToolDecal/Strip/Viewport/Content/Decal%d" % names.index(decal))
    for x, y in ((450, 215), (580, 205)):
        s.at(0.15, touch={"id": 0, "phase": "began", "x": x, "y": y})
        s.at(0.06, touch={"id": 0, "phase": "ended", "x": x, "y": y})
    s.click(MENU + "BtBack", 0.3)
    return {"events": s.events}, s.t + 0.3


def paint_car(exe, data, car, tmp):
    script, seconds = script_for(car)
    (tmp / "paint.json").write_text(json.dumps(script))
    subprocess.run([exe, "--offscreen", "--scene", "FreeMode", "--data-dir", str(data),
                    "--pref", "int:car-id=%d" % car, "--pref", "int:lastdailybonus=99999999",
                    "--pref", "int:fullads_enable=0", "--script", str(tmp / "paint.json"),
                    "--run-seconds", "%.2f" % seconds], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    if not (data / ("car%d.jpg" % car)).exists():
        sys.exit("car %d: no paint file was written" % car)


def shoot_gallery(exe, data, out, tmp):
    """The eleven cars side by side, each dressed from its paint file in `data`."""
    content = tmp / "content"
    shutil.copytree(CONTENT, content)
    scene = gallery.car_scene()
    for o in scene["objects"]:
        if o.get("prefab", "").startswith("car/SmashCar"):
            # As a parked car of free mode, each wears its own paint file.
            car = int(o["prefab"][len("car/SmashCar"):])
            o["components"] = [{"type": "CarInfoSmash", "ID": car,
                                "BodyTexture": "materials/car/SmashCar%dBody" % car}]
    write_json(content / "scenes" / "CarGallery.json", scene)
    subprocess.run([exe, "--offscreen", "--content", str(content), "--scene", "CarGallery", "--data-dir",
                    str(data), "--screen", "800x480", "--run-seconds", "0.2", "--screenshot-at", "0.1",
                    str(out)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: paintgallery.py STUNTLINE_EXE OUT_PNG [DATA_DIR]")
    exe, out = sys.argv[1], Path(sys.argv[2]).resolve()
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        # With DATA_DIR the paint files stay there, and cars already painted are not painted again.
        data = Path(sys.argv[3]).resolve() if len(sys.argv) == 4 else tmp / "data"
        for car in range(len(cars.CARS)):
            if not (data / ("car%d.jpg" % car)).exists():
                paint_car(exe, data, car, tmp)
        shoot_gallery(exe, data, out, tmp)


if __name__ == "__main__":
    main()
