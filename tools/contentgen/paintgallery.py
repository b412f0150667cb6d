#!/usr/bin/env python3
"""The eleven cars painted differently, by the game's own paint menu, in one picture:

    python3 tools/contentgen/paintgallery.py build/stuntline docs/images/cars-painted.png

For each car one scripted free-mode run plays the player: walk to the car, PAINT, then through
the menu's pages as a finger would (a body texture or a repaint, the pearl finish, brush strokes
picked from the colour wheel, a decal from the strip), and BACK, which writes "car" N ".jpg".
All runs share one data directory, so a last run of a showroom scene (eleven cars, one camera
each in its own cell of an 800 x 480 frame) loads every car's paint, body texture and finish as
the game does. The runs use a temporary data directory and content copy; content/ is untouched."""

import sys

sys.dont_write_bytecode = True  # set before the local imports: no caches in the source tree

import json
import math
import shutil
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path

import decals
from common import CONTENT, LIT, box_collider, instance, look_at_euler, obj, plane, renderer, write_json

MENU = "CanvasFree/PAINT/PaintUI/"
PAGES = MENU + "Tools/"
WHEEL = (694, 250, 90)     # centre and radius of the colour wheel, screen pixels (origin bottom left)
SLIDER_X = (32, 222)       # the tool panel's sliders span these screen x
BRUSH_Y, DECAL_SIZE_Y, DECAL_TURN_Y = 358, 358, 288
DECALS = [d[0] for d in decals.DECALS]  # the strip's order: button "Decal" N
TEXTURES = {"stripes": 1, "carbon": 2, "camo": 3, "flames": 4, "chequer": 5}

# What the player does to each car. "strokes": (colour, [(x0, y0, x1, y1), ...]) in screen
# pixels of the paint view; "decals": (name, x, y, size 0.05..1, turn degrees).
LOOKS = [
    # The race number is brushed by hand, a stroke at a time.
    {"repaint": "#1a3fd8", "brush": 0.45,
     "strokes": [("#ff2020", [(270, 172, 570, 172)]), ("#ffffff", [(402, 234, 456, 234), (456, 234, 418, 182)])],
     "decals": [("Sunburst", 320, 205, 0.3, 0)]},
    {"texture": "stripes", "decals": [("Star", 420, 200, 0.5, 0)]},
    {"repaint": "#ffffff", "pearl": True, "strokes": [("#1e5bd8", [(280, 215, 560, 205)])],
     "decals": [("Chevrons", 420, 195, 0.45, 0)]},
    {"texture": "flames", "decals": [("Badge", 420, 200, 0.45, 0)]},
    {"repaint": "#ffd000", "strokes": [("#000000", [(280, 212, 560, 212), (280, 196, 560, 196)])],
     "decals": [("Chequered", 420, 200, 0.4, 0)]},
    {"texture": "carbon", "strokes": [("#ff7a00", [(280, 205, 560, 205)])],
     "decals": [("Bolt", 420, 200, 0.5, 20)]},
    {"repaint": "#7fffa0", "pearl": True, "decals": [("Teeth", 330, 195, 0.4, 0), ("Dots", 480, 205, 0.35, 0)]},
    {"texture": "camo", "decals": [("Target", 420, 200, 0.5, 0)]},
    {"repaint": "#8020ff", "strokes": [("#ffd200", [(280, 190, 560, 220)])],
     "decals": [("Wings", 420, 200, 0.5, 0)]},
    {"texture": "chequer", "brush": 0.5, "repaint_y": (270, 320),
     "strokes": [("#ff0000", [(250, 290, 600, 290)]), ("#ffd000", [(430, 335, 430, 262), (430, 335, 414, 322)])],
     "decals": [("Hazard", 530, 300, 0.35, 0)]},
    {"repaint": "#ff8000", "pearl": True, "strokes": [("#ffffff", [(280, 205, 560, 205)])],
     "decals": [("Heart", 420, 200, 0.45, 0)]},
]


def hex_rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]


def wheel_point(colour):
    """Where on the colour wheel a finger finds (nearly) this colour: hue by angle, white at the
    centre, full hues at 55 % of the radius, darker towards the rim."""
    r, g, b = hex_rgb(colour)
    hi, lo = max(r, g, b), min(r, g, b)
    if hi == lo:
        hue = 0.0
    elif hi == r:
        hue = 60 * (((g - b) / (hi - lo)) % 6)
    elif hi == g:
        hue = 60 * ((b - r) / (hi - lo) + 2)
    else:
        hue = 60 * ((r - g) / (hi - lo) + 4)
    sat = 0 if hi == 0 else (hi - lo) / hi
    # Inside 55 % of the radius the wheel is full value, outside it full saturation.
    radius = 0.55 * sat if hi > 0.99 or sat < 0.95 else 0.55 + 0.45 * (1 - hi)
    if hi < 0.15:
        radius = 0.97  # near-black: the rim
    cx, cy, big = WHEEL
    a = math.radians(hue)
    return round(cx + big * radius * math.cos(a)), round(cy + big * radius * math.sin(a))


class Script:
    """A scripted input timeline, written as the game's --script file."""

    def __init__(self):
        self.events, self.t = [], 0.0

    def at(self, dt, **event):
        self.t += dt
        self.events.append(dict(t=round(self.t, 3), **event))

    def click(self, path, dt=0.25):
        self.at(dt, click=path)

    def touch(self, phase, x, y, dt=0.02):
        self.at(dt, touch={"id": 0, "phase": phase, "x": x, "y": y})

    def drag(self, x0, y0, x1, y1, steps=None, pause=0.2):
        # The brush stamps once a frame: short steps give a line, not a row of dots.
        steps = steps or max(3, round(math.hypot(x1 - x0, y1 - y0) / 3))
        self.touch("began", x0, y0, pause)
        for i in range(1, steps + 1):
            self.touch("moved", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        self.touch("ended", x1, y1)

    def tap(self, x, y, pause=0.2):
        self.touch("began", x, y, pause)
        self.touch("ended", x, y, 0.1)

    def slider(self, y, value, lo, hi):
        x0, x1 = SLIDER_X
        self.tap(round(x0 + (x1 - x0) * (value - lo) / (hi - lo)), y)

    def pick(self, colour):
        self.tap(*wheel_point(colour))


def paint_script(look):
    """The player's touches for one car, from the walk to the car to BACK."""
    s = Script()
    s.at(0.3, key="w", down=True)
    s.at(0.15, key="w", down=False)
    s.click("CanvasFree/GetInCar/BtPaint", 0.55)
    s.t = 2.0  # the camera has reached the paint view; the menu is on page 0, body textures
    if "texture" in look:
        s.click(PAGES + "ToolTexture/Texture%d" % TEXTURES[look["texture"]], 0)
    for _ in range(4):
        s.click(MENU + "Header/FlecheRight")
    if "repaint" in look:  # page 4: one tap floods a large area of the side
        s.pick(look["repaint"])
        for x in (290, 370, 450, 530):
            for y in look.get("repaint_y", (200, 250)):
                s.tap(x, y)
    s.click(MENU + "Header/FlecheLeft")
    if look.get("pearl"):  # page 3, the finish
        s.click(PAGES + "ToolRender/Render1")
    s.click(MENU + "Header/FlecheLeft")
    s.click(MENU + "Header/FlecheLeft")
    if look.get("strokes"):  # page 1, the brush
        s.slider(BRUSH_Y, look.get("brush", 0.7), 0.05, 1)
        for colour, lines in look["strokes"]:
            s.pick(colour)
            for x0, y0, x1, y1 in lines:
                s.drag(x0, y0, x1, y1)
    s.click(MENU + "Header/FlecheRight")
    for name, x, y, size, turn in look.get("decals", []):  # page 2: the finger lifts where it goes
        s.click(PAGES + "ToolDecal/Strip/Viewport/Content/Decal%d" % DECALS.index(name))
        s.slider(DECAL_SIZE_Y, size, 0.05, 1)
        s.slider(DECAL_TURN_Y, turn, 0, 360)
        s.drag(x - 10, y, x, y, steps=3)
    s.click(MENU + "BtBack", 0.3)
    s.t += 0.4
    return {"events": s.events}, s.t


# --- the showroom -----------------------------------------------------------------------------

COLUMNS, ROWS = 4, 3
W, H = 800, 480
GAP = 3  # pixels of the dark frame between cells
# Per car: how much farther the camera stands and how much higher it aims (the big ones).
FRAMING = {4: (1.08, 0.1), 6: (1.05, 0.0), 9: (1.3, 0.45), 10: (1.05, -0.15)}


def cells():
    """Viewport rectangles (0..1, origin bottom left) of the eleven cells: four, four, three."""
    out = []
    for row, count in enumerate((4, 4, 3)):
        cw, ch = W / count, H / ROWS
        for col in range(count):
            x, y = col * cw + GAP, H - (row + 1) * ch + GAP
            out.append([x / W, y / H, (cw - 2 * GAP) / W, (ch - 2 * GAP) / H])
    return out


def spot(i):
    """Where car i stands: the cars are lined up across the cameras' common view direction, far
    enough apart that none shows behind another's cell."""
    return (23 * i, 0, -33 * i)


def showroom(count):
    objects = [
        obj("Frame", tag="MainCamera", components=[{"type": "Camera", "depth": -1, "clearFlags": 1,
                                                      "backgroundColor": "#1b1f27", "cullingMask": 0}]),
        obj("Sun", euler=(40, -30, 0), components=[{"type": "Light", "intensity": 1.1, "shadows": True,
                                                     "shadowStrength": 0.55}]),
        obj("RenderSettings", components=[{"type": "RenderSettings", "fogDensity": 0.0005,
                                           "skyTop": "#4f86d6", "skyHorizon": "#dfe8f1"}]),
    ]
    for i, rect in enumerate(cells()[:count]):
        at = spot(i)
        # A floor of its own under each car, solid: the cars are real ones and settle on their
        # wheels before the picture.
        objects.append(obj("Floor%d" % i, pos=at, components=[
            renderer(plane((36, 36), "#8c939d"), LIT, True), box_collider((36, 1, 36), center=(0, -0.5, 0))]))
        # The car's right side and its nose, a little from above: the side the paint view shows.
        car = instance("car/SmashCar%d" % i, name="Car%d" % i, pos=at)
        # A parked car's entry dresses the body from the data directory as the lot does.
        car["components"] = [{"type": "CarInfoSmash", "ID": i, "BodyTexture": "materials/car/SmashCar%dBody" % i}]
        objects.append(car)
        far, high = FRAMING.get(i, (1.0, 0.0))
        eye = (at[0] + 5.6 * far, 2.2 * far + high, at[2] + 3.9 * far)
        target = (at[0], 0.6 + high, at[2] + 0.1)
        objects.append(obj("Cam%d" % i, pos=eye, euler=look_at_euler(eye, target), components=[
            {"type": "Camera", "fieldOfView": 33, "farClip": 200, "rect": rect, "depth": i,
             # A plain studio backdrop: the sky's gradient would take the picture over 150 KB.
             "clearFlags": 1, "backgroundColor": "#cdd6e2"}]))
    return {"objects": objects}


def squeeze_png(path):
    """Recompresses the screenshot's pixel data at zlib's best level: the same pixels, about a
    fifth smaller, so the picture stays a small docs image."""
    data = path.read_bytes()
    chunks, pos = [], 8
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + n]))
        pos += 12 + n
    pixels = zlib.compress(zlib.decompress(b"".join(c for k, c in chunks if k == b"IDAT")), 9)
    out = [data[:8]]
    for kind, body in [c for c in chunks if c[0] != b"IDAT" and c[0] != b"IEND"] + [(b"IDAT", pixels), (b"IEND", b"")]:
        out.append(struct.pack(">I4s", len(body), kind) + body + struct.pack(">I", zlib.crc32(kind + body)))
    path.write_bytes(b"".join(out))


def run(exe, content, data, args):
    r = subprocess.run([exe, "--offscreen", "--content", str(content), "--data-dir", str(data)] + args,
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("stuntline %s failed (%d):\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: paintgallery.py STUNTLINE_EXE OUT_PNG [KEEP_DIR]")
    exe, out = sys.argv[1], Path(sys.argv[2]).resolve()
    keep = Path(sys.argv[3]).resolve() if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory() as tmp:
        work = keep or Path(tmp)
        work.mkdir(parents=True, exist_ok=True)
        content, data = work / "content", work / "data"
        shutil.rmtree(content, ignore_errors=True)
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(CONTENT, content)
        # Every body texture open (CAMO and FLAMES need two finished runs, CHEQUER four), no daily
        # bonus or advert over the menu.
        prefs = ["--pref", "int:finishedrun=9", "--pref", "int:lastdailybonus=99999999",
                 "--pref", "int:fullads_enable=0"]
        for i, look in enumerate(LOOKS):
            script, seconds = paint_script(look)
            (work / ("paint%d.json" % i)).write_text(json.dumps(script))
            run(exe, content, data, ["--scene", "FreeMode", "--pref", "int:car-id=%d" % i] + prefs +
                ["--script", str(work / ("paint%d.json" % i)), "--run-seconds", "%.2f" % seconds,
                 "--screenshot-at", "%.2f" % (seconds - 0.9), str(work / ("paint%d.png" % i))])
            print("painted car", i, "jpg" if (data / ("car%d.jpg" % i)).exists() else "(no paint file)")
        write_json(content / "scenes" / "PaintedCars.json", showroom(len(LOOKS)))
        out.parent.mkdir(parents=True, exist_ok=True)
        run(exe, content, data, ["--scene", "PaintedCars", "--screen", "%dx%d" % (W, H), "--run-seconds", "2.2",
                                 "--screenshot-at", "2.0", str(out)])  # the cars settled on their wheels
        squeeze_png(out)
        print("wrote", out, "(%d KB)" % (out.stat().st_size // 1024))


if __name__ == "__main__":
    main()
