"""The cars' looks beyond their base paint: the body textures a player picks in the paint menu,
the two render materials (effects), and the licence plates.

Body textures are drawn on the one paint layout (bodymesh.REGIONS), so a stripe drawn in the
bonnet region runs down the bonnet of every car. Texture 0 is each car's own base paint
(cars.paint_texture); 1..5 are shared:

  1 "Stripes"  white with twin blue racing stripes nose to tail and a side pinstripe
  2 "Carbon"   dark carbon weave
  3 "Camo"     green and brown camouflage
  4 "Flames"   black with flames licking back from the nose
  5 "Checker"  chequered-flag black and white with a red side band

Render 0 is the plain lit paint; render 1 ("Pearl") adds a pearl sheen layer over the paint.

Plates: eight 192x48 artworks "textures/plates/Plate0".."Plate7" on the shared plate material
"materials/car/Plate", which every car's front and back plate shows."""

import math

import bodymesh
from common import hex_rgb

SIZE = 128
PLATE_W, PLATE_H = 192, 48
PLATES = [
    # (text, background, ink, extra)
    ("STL 001", "#f4f4ef", "#15171c", "border"),
    ("RAMP 42", "#f6cf2a", "#15171c", "border"),
    ("JMP 777", "#f4f4ef", "#1d3f9e", "band"),
    ("NITRO", "#121418", "#d7dde6", "border"),
    ("GO GO", "#f4f4ef", "#15171c", "checker"),
    ("HOT 88", "#c8231f", "#ffd34a", "fade"),
    ("DUNE 5", "#dcc28a", "#5a3b1c", "border"),
    ("VIP 1", "#d9b04a", "#2b2110", "fade"),
]
BODY_TEXTURES = 5  # shared ones, numbered 1..5


def body_texture(n):
    return "textures/car/Body%d" % n


def render_material(n):
    return "materials/car/Render%d" % n


def plate_texture(n):
    return "textures/plates/Plate%d" % n


PLATE_MATERIAL = "materials/car/Plate"


def _region_of(u, v):
    for name, (u0, v0, u1, v1) in bodymesh.REGIONS.items():
        if u0 <= u < u1 and v0 <= v < v1:
            return name, (u - u0) / (u1 - u0), (v - v0) / (v1 - v0)
    return None, 0, 0


def _hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) / 0xFFFFFFFF


def _noise(x, y, cell, seed):
    """Smooth value noise in 0..1 with `cell` pixels per lattice step; wraps at SIZE."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    n = SIZE // cell

    def at(i, j):
        return _hash(i % n, j % n, seed)
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = at(x0, y0) * (1 - sx) + at(x0 + 1, y0) * sx
    bottom = at(x0, y0 + 1) * (1 - sx) + at(x0 + 1, y0 + 1) * sx
    return top * (1 - sy) + bottom * sy


def _stripes(x, y):
    u, v = (x + 0.5) / SIZE, 1 - (y + 0.5) / SIZE
    white, blue = hex_rgb("#f2f3f5"), hex_rgb("#1f4fd1")
    region, s, t = _region_of(u, v)
    if region in ("bonnet", "roof", "front", "back", "under"):
        # Along the car's length (regions seen from above, front or behind: across is s).
        d = abs(s - 0.5)
        if 0.03 < d < 0.13:
            return blue
    elif region in ("left", "right"):
        if 0.36 < t < 0.4:
            return blue
    return white


def _carbon(x, y):
    cell = 4
    cx, cy = x // cell, y // cell
    fx, fy = (x % cell + 0.5) / cell, (y % cell + 0.5) / cell
    across = (cx + cy) % 2 == 0
    shade = 0.5 + 0.5 * math.sin(math.pi * (fy if across else fx))
    base = 0.09 + 0.11 * shade
    return (base, base, base * 1.12)


def _camo(x, y):
    a, b = _noise(x, y, 16, 3), _noise(x, y, 8, 7)
    n = 0.7 * a + 0.3 * b
    if n < 0.38:
        return hex_rgb("#3d4a26")
    if n < 0.52:
        return hex_rgb("#6b7a3a")
    if n < 0.64:
        return hex_rgb("#8a6d43")
    return hex_rgb("#2a2a1f")


def _flames(x, y):
    u, v = (x + 0.5) / SIZE, 1 - (y + 0.5) / SIZE
    black = hex_rgb("#141416")
    region, s, t = _region_of(u, v)
    # f: how far back from the nose (0 at the nose), w: across the flame band (0 at its middle).
    if region == "left":
        f, w = s, t - 0.35
    elif region == "right":
        f, w = 1 - s, t - 0.35
    elif region == "bonnet":
        f, w = 1 - t, s - 0.5
    elif region == "front":
        f, w = 0.0, t - 0.35
    else:
        return black
    # Tongues: the band narrows backwards and wavers.
    reach = 0.55 + 0.12 * math.sin(w * 40)
    width = 0.32 * max(0.0, 1 - f / reach)
    edge = abs(w) + 0.04 * math.sin(f * 30 + w * 20)
    if edge > width:
        return black
    k = edge / max(width, 1e-6)
    if k < 0.45:
        return hex_rgb("#ffe35a")
    if k < 0.8:
        return hex_rgb("#ff8a1f")
    return hex_rgb("#d8261c")


def _checker(x, y):
    u, v = (x + 0.5) / SIZE, 1 - (y + 0.5) / SIZE
    region, s, t = _region_of(u, v)
    if region in ("left", "right") and 0.3 < t < 0.42:
        return hex_rgb("#d8262b")
    c = ((x // 8) + (y // 8)) % 2
    return (0.95, 0.95, 0.95) if c else (0.08, 0.08, 0.09)


_PATTERNS = {1: _stripes, 2: _carbon, 3: _camo, 4: _flames, 5: _checker}


def _pearl(x, y):
    """The pearl layer: soft iridescent bands (pink, gold, green, blue) with a few sparkles,
    multiplied over the paint by the lit shader's layer."""
    a = (x + 0.6 * y) / SIZE * 2 * math.pi * 1.5
    if _hash(x, y, 11) > 0.985:
        return (1.0, 1.0, 1.0)
    return tuple(0.6 + 0.32 * math.sin(a + k * 2.1) for k in range(3))


# 5x7 glyphs, rows top to bottom.
_GLYPHS = dict(bodymesh._GLYPHS)
_GLYPHS.update({
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "J": "00111 00010 00010 00010 00010 10010 01100", "M": "10001 11011 10101 10101 10001 10001 10001",
    "P": "11110 10001 10001 11110 10000 10000 10000", "S": "01111 10000 10000 01110 00001 00001 11110",
    "V": "10001 10001 10001 10001 10001 01010 00100",
})


def plate_pixel(n):
    text, bg, ink, extra = PLATES[n]
    bg, ink = hex_rgb(bg), hex_rgb(ink)
    scale = 4
    adv = 6 * scale
    width = len(text) * adv - scale
    left = 14 if extra == "band" else 0
    ox = left + (PLATE_W - left - width) // 2
    oy = (PLATE_H - 7 * scale) // 2
    ink_at = set()
    for i, ch in enumerate(text):
        for gy, row in enumerate(_GLYPHS[ch].split()):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            ink_at.add((ox + i * adv + gx * scale + dx, oy + gy * scale + dy))

    def pixel(x, y):
        if (x, y) in ink_at:
            return ink
        if x < 3 or y < 3 or x >= PLATE_W - 3 or y >= PLATE_H - 3:
            return ink if extra in ("border", "band", "fade") else (0.1, 0.1, 0.1)
        if extra == "band" and x < 18:
            return hex_rgb("#1d3f9e")
        if extra == "checker" and (y < 8 or y >= PLATE_H - 8):
            return (0.08, 0.08, 0.09) if ((x // 5) + (y // 5)) % 2 else (0.95, 0.95, 0.95)
        if extra == "fade":
            k = y / PLATE_H
            return tuple(c * (1.1 - 0.3 * k) for c in bg)
        return bg
    return pixel


def files():
    """Generated files keyed by path under content/."""
    out = {}
    for n, pattern in _PATTERNS.items():
        out[body_texture(n) + ".png"] = ("png", SIZE, SIZE, pattern)
    out["textures/car/Pearl.png"] = ("png", SIZE, SIZE, _pearl)
    out[render_material(0) + ".json"] = {
        "comment": "Render 0 of the paint menu: the plain lit paint (no layer over it).",
        "shader": "lit", "color": "#ffffff"}
    out[render_material(1) + ".json"] = {
        "comment": "Render 1 of the paint menu: a pearl sheen layered over the paint.",
        "shader": "lit", "color": "#ffffff",
        "textures": {"_RefractionLayer": {"texture": "textures/car/Pearl"}}}
    for n in range(len(PLATES)):
        out[plate_texture(n) + ".png"] = ("png", PLATE_W, PLATE_H, plate_pixel(n))
    out[PLATE_MATERIAL + ".json"] = {
        "comment": "Licence plates of every car; the game sets the chosen plate as its texture.",
        "shader": "lit", "color": "#ffffff", "mainTexture": plate_texture(0)}
    return out
