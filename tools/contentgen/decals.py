"""The paint menu's decal sheet: stickers of the game's own making (the Stuntline badge, racing
stripes, flames, stars, race numbers, a chequered flag...), drawn from shapes on the unit
square and written as small RGBA PNGs, one per decal, in strip order.

Each decal is a list of layers (coverage function, colour) painted back to front; edges are
anti-aliased by 3 x 3 supersampling. Coordinates are y up, (0, 0) the lower-left corner."""

import math

SIZE = 64          # pixels per side; the painter scales the sprite, so small is enough
SUPER = 3          # samples per pixel per axis
FOLDER = "textures/decals"

WHITE = (1, 1, 1)
BLACK = (0.06, 0.06, 0.07)
RED = (0.86, 0.12, 0.12)
ORANGE = (1.0, 0.55, 0.08)
YELLOW = (1.0, 0.85, 0.15)
BLUE = (0.15, 0.4, 0.95)
GREEN = (0.2, 0.75, 0.3)


# --- shapes: each returns a function (x, y) -> inside ------------------------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    lo, hi = (r - width / 2) ** 2, (r + width / 2) ** 2
    return lambda x, y: lo <= (x - cx) ** 2 + (y - cy) ** 2 <= hi


def box(cx, cy, w, h, angle=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        return abs(dx * c + dy * s) <= w / 2 and abs(-dx * s + dy * c) <= h / 2
    return inside


def polygon(points):
    """Even-odd rule, so a polygon may be concave."""
    pts = list(points)

    def inside(x, y):
        hit = False
        j = len(pts) - 1
        for i, (xi, yi) in enumerate(pts):
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def star_points(cx, cy, r_out, r_in, n=5, turn=90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# Seven-segment race digits: segments a..g on a cell of width w and height h.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
            "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digit(ch, cx, cy, w, h, t):
    """A digit centred at (cx, cy) of width w, height h and stroke t."""
    x0, x1 = cx - w / 2 + t / 2, cx + w / 2 - t / 2
    y0, ym, y1 = cy - h / 2 + t / 2, cy, cy + h / 2 - t / 2
    bars = {"a": box(cx, y1, w, t), "g": box(cx, ym, w, t), "d": box(cx, y0, w, t),
            "f": box(x0, (ym + y1) / 2, t, y1 - ym + t), "b": box(x1, (ym + y1) / 2, t, y1 - ym + t),
            "e": box(x0, (y0 + ym) / 2, t, ym - y0 + t), "c": box(x1, (y0 + ym) / 2, t, ym - y0 + t)}
    if ch == "1":  # centred in its cell, as race numbers are painted
        return union(box(cx, cy, t, h), box(cx - t * 0.6, y1 - t * 0.3, t * 1.2, t))
    return union(*(bars[s] for s in SEGMENTS[ch]))


def number(text, cx, cy, h, t):
    w = h * 0.55
    gap = t * 0.8
    total = len(text) * w + (len(text) - 1) * gap
    left = cx - total / 2 + w / 2
    return union(*(digit(ch, left + i * (w + gap), cy, w, h, t) for i, ch in enumerate(text)))


def flame_points(cx, base, width, height, tongues):
    """A row of flame tongues rising from y = base, tallest in the middle."""
    pts = [(cx - width / 2, base)]
    steps = 120
    for i in range(steps + 1):
        t = i / steps
        x = cx - width / 2 + t * width
        envelope = math.sin(math.pi * t) ** 0.7
        wave = 0.5 + 0.5 * math.cos(2 * math.pi * tongues * t)
        pts.append((x, base + height * envelope * (0.35 + 0.65 * wave ** 3)))
    pts.append((cx + width / 2, base))
    return pts


# --- the decals, in strip order ------------------------------------------------------------

def badge():
    """The Stuntline badge: a red roundel with a white launch ramp and a car's arc over it."""
    ramp = polygon([(0.2, 0.3), (0.62, 0.3), (0.62, 0.52)])
    arc = minus(ring(0.55, 0.28, 0.38, 0.07), lambda x, y: y < 0.48 or x < 0.35)
    car = box(0.78, 0.58, 0.16, 0.08, -35)
    return [(circle(0.5, 0.5, 0.47), BLACK), (circle(0.5, 0.5, 0.42), RED),
            (ramp, WHITE), (arc, YELLOW), (car, WHITE), (box(0.41, 0.26, 0.44, 0.04), WHITE)]


def racing_stripes():
    return [(box(0.36, 0.5, 0.16, 1.0), WHITE), (box(0.64, 0.5, 0.16, 1.0), WHITE),
            (box(0.5, 0.5, 0.04, 1.0), BLUE)]


def flames():
    outer = polygon(flame_points(0.5, 0.06, 0.92, 0.86, 3))
    middle = polygon(flame_points(0.5, 0.06, 0.7, 0.6, 3))
    inner = polygon(flame_points(0.5, 0.06, 0.46, 0.34, 2))
    return [(outer, RED), (middle, ORANGE), (inner, YELLOW)]


def star():
    return [(polygon(star_points(0.5, 0.48, 0.5, 0.2)), BLACK),
            (polygon(star_points(0.5, 0.48, 0.44, 0.17)), YELLOW)]


def roundel(text, fill, ink):
    return [(circle(0.5, 0.5, 0.48), ink), (circle(0.5, 0.5, 0.43), fill),
            (number(text, 0.5, 0.5, 0.46, 0.09), ink)]


def chequered():
    def cell(x, y):
        return (int(x * 6) + int(y * 6)) % 2 == 0
    return [(box(0.5, 0.5, 1.0, 1.0), WHITE), (cell, BLACK)]


def bolt():
    return [(polygon([(0.58, 0.98), (0.2, 0.44), (0.46, 0.44), (0.36, 0.02), (0.82, 0.6),
                      (0.54, 0.6)]), YELLOW),
            (polygon([(0.56, 0.88), (0.3, 0.5), (0.52, 0.5), (0.45, 0.2), (0.72, 0.56),
                      (0.5, 0.56)]), WHITE)]


def chevrons():
    def chevron(y):
        return polygon([(0.1, y), (0.5, y + 0.22), (0.9, y), (0.9, y + 0.14), (0.5, y + 0.36),
                        (0.1, y + 0.14)])
    return [(chevron(0.05), ORANGE), (chevron(0.33), ORANGE), (chevron(0.61), ORANGE)]


def hazard():
    stripes = lambda x, y: int((x + y) * 5) % 2 == 0
    return [(box(0.5, 0.5, 1.0, 0.5), BLACK), (lambda x, y: box(0.5, 0.5, 1.0, 0.5)(x, y) and stripes(x, y), YELLOW)]


def target():
    return [(circle(0.5, 0.5, 0.48), RED), (circle(0.5, 0.5, 0.36), WHITE),
            (circle(0.5, 0.5, 0.24), RED), (circle(0.5, 0.5, 0.12), WHITE)]


def heart():
    shape = union(circle(0.33, 0.62, 0.2), circle(0.67, 0.62, 0.2),
                  polygon([(0.15, 0.55), (0.85, 0.55), (0.5, 0.1)]))
    return [(shape, RED), (circle(0.3, 0.68, 0.06), (1, 0.6, 0.6))]


def wings():
    def wing(side):
        pts = [(0.5, 0.45)]
        for i, (dx, dy) in enumerate([(0.46, 0.78), (0.38, 0.66), (0.42, 0.62), (0.32, 0.52),
                                      (0.36, 0.48), (0.24, 0.38)]):
            pts.append((0.5 + side * dx, dy))
        pts.append((0.5 + side * 0.08, 0.3))
        return polygon(pts)
    return [(wing(-1), WHITE), (wing(1), WHITE), (circle(0.5, 0.45, 0.11), BLUE),
            (polygon(star_points(0.5, 0.45, 0.09, 0.035)), WHITE)]


def teeth():
    zig = polygon([(0, 0.72)] + [(i / 8, 0.72 if i % 2 == 0 else 0.28) for i in range(9)] + [(1, 1), (0, 1)])
    return [(box(0.5, 0.62, 1.0, 0.76), WHITE), (zig, RED)]


def sunburst():
    def rays(x, y):
        a = math.atan2(y - 0.5, x - 0.5)
        return math.cos(a * 12) > 0.2 and (x - 0.5) ** 2 + (y - 0.5) ** 2 < 0.25
    return [(rays, ORANGE), (circle(0.5, 0.5, 0.24), YELLOW)]


def dots():
    spots = union(*(circle(0.2 + 0.3 * i + (0.15 if j % 2 else 0), 0.2 + 0.3 * j, 0.1)
                    for i in range(3) for j in range(3)))
    return [(spots, GREEN)]


DECALS = [
    ("Badge", badge()), ("Stripes", racing_stripes()), ("Flames", flames()), ("Star", star()),
    ("Number1", roundel("1", WHITE, BLACK)), ("Number7", roundel("7", YELLOW, BLACK)),
    ("Number42", roundel("42", WHITE, RED)), ("Chequered", chequered()), ("Bolt", bolt()),
    ("Chevrons", chevrons()), ("Hazard", hazard()), ("Target", target()), ("Heart", heart()),
    ("Wings", wings()), ("Teeth", teeth()), ("Sunburst", sunburst()), ("Dots", dots()),
]


def render(layers):
    """RGBA pixels, row 0 at the top, as a list of rows."""
    rows = []
    n = SUPER * SUPER
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    x = (px + (sx + 0.5) / SUPER) / SIZE
                    y = 1 - (py + (sy + 0.5) / SUPER) / SIZE
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            # Colour averaged over the covered samples only, so edges do not darken.
            k = 1 / a if a else 0
            row.append((r * k, g * k, b * k, a / n))
        rows.append(row)
    return rows


def paths():
    """Sprite paths of the decals in strip order."""
    return ["%s/Decal%02d%s" % (FOLDER, i, name) for i, (name, _) in enumerate(DECALS)]


def files():
    out = {}
    for path, (_, layers) in zip(paths(), DECALS):
        rows = render(layers)
        out[path + ".png"] = ("rgba", SIZE, SIZE, lambda x, y, rows=rows: rows[y][x])
    return out
