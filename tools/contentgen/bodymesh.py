"""Paintable body shells: one mesh per car, content/meshes/car/SmashCar<N>Body.json.

The shell is the car's lower body (the "Chassis" box) plus its cabin when it has one, in the
Chassis object's frame, with flat faces and a UV layout shared by every car so one paint
template fits them all. UV space has v up (texture row 0 is the top of the image at v = 1):

    v 1.00 +-------------------------------------------+
           | LEFT side, seen from the left (front left) |
    v 0.75 +-------------------------------------------+
           | RIGHT side, seen from the right (front right)
    v 0.50 +---------------------+----------+----------+
           | BONNET: top of the  |  ROOF    |  FRONT   |
    v 0.25 | lower body, seen    +----------+----------+
           | from above, front up|  UNDER   |  BACK    |
    v 0.00 +---------------------+----------+----------+
          u 0                   0.5       0.75         1

Sides, front and back are side-on projections of the whole shell (the cabin's faces land
above the lower body's, so they never overlap); the roof has its own region because seen from
above it covers the lower body's top. Every region keeps a margin so painting up to its edge
does not bleed into the next one under filtering.

Run as a script to draw the template picture: bodymesh.py --template OUT.png"""

import sys

MARGIN = 0.01
# name -> (u0, v0, u1, v1)
REGIONS = {
    "left": (0.0, 0.75, 1.0, 1.0),
    "right": (0.0, 0.5, 1.0, 0.75),
    "bonnet": (0.0, 0.0, 0.5, 0.5),
    "roof": (0.5, 0.25, 0.75, 0.5),
    "front": (0.75, 0.25, 1.0, 0.5),
    "under": (0.5, 0.0, 0.75, 0.25),
    "back": (0.75, 0.0, 1.0, 0.25),
}


def mesh_path(index):
    """Mesh path of car `index`'s paintable shell, as a MeshRenderer names it."""
    return "meshes/car/SmashCar%dBody" % index


def _find(children, name):
    for c in children or []:
        if c.get("name") == name:
            return c
    return None


def _box_of(o):
    """(centre, size) of a body part from its position and box collider."""
    size = next(c["size"] for c in o["components"] if c["type"] == "BoxCollider")
    return list(o.get("transform", {}).get("position", [0, 0, 0])), size


def shell_boxes(prefab):
    """The boxes of the painted shell in the Chassis frame: the lower body, then the cabin."""
    body = _find(prefab["children"], "Body")
    chassis = _find(body["children"], "Chassis")
    origin, size = _box_of(chassis)
    boxes = [((0.0, 0.0, 0.0), size)]
    cabin = _find(body["children"], "Cabin")
    if cabin is not None:
        pos, csize = _box_of(cabin)
        boxes.append((tuple(p - o for p, o in zip(pos, origin)), csize))
    return boxes


def _region_uv(region, s, t):
    u0, v0, u1, v1 = REGIONS[region]
    u0, v0, u1, v1 = u0 + MARGIN, v0 + MARGIN, u1 - MARGIN, v1 - MARGIN
    return (u0 + s * (u1 - u0), v0 + t * (v1 - v0))


def extents(boxes):
    """(lo, hi) corners of `boxes` [(centre, size), ...]: the frame of the side projections."""
    lo = [min(c[k] - s[k] / 2 for c, s in boxes) for k in range(3)]
    hi = [max(c[k] + s[k] / 2 for c, s in boxes) for k in range(3)]
    return lo, hi


def _projector(frame):
    lo, hi = frame
    span = [max(h - l, 1e-6) for l, h in zip(lo, hi)]

    def unit(p, k, flip=False):
        f = min(1.0, max(0.0, (p[k] - lo[k]) / span[k]))
        return 1 - f if flip else f
    return unit


def build(boxes, frame=None):
    """Mesh data (flat arrays) of the shell made of `boxes` [(centre, size), ...], projected
    over `frame` (lo, hi) (default: the boxes' own extent)."""
    unit = _projector(frame or extents(boxes))

    pos, nrm, uvs, idx = [], [], [], []
    for n, (c, s) in enumerate(boxes):
        h = [x / 2 for x in s]
        if n == 0:
            def top_uv(p):
                return _region_uv("bonnet", unit(p, 0), unit(p, 2))
        else:
            # The roof spans its own region, so it is scaled to the cabin's extent.
            def top_uv(p, c=c, s=s):
                return _region_uv("roof", (p[0] - c[0]) / s[0] + 0.5, (p[2] - c[2]) / s[2] + 0.5)
        # Each face: outward normal, the viewer's right and up on it, and its UV projection.
        # Corners go bottom-left, top-left, top-right, bottom-right seen from outside, which
        # winds clockwise (front faces) in the game's left-handed frame.
        faces = [
            ((-1, 0, 0), (0, 0, -1), (0, 1, 0), lambda p: _region_uv("left", unit(p, 2, True), unit(p, 1))),
            ((1, 0, 0), (0, 0, 1), (0, 1, 0), lambda p: _region_uv("right", unit(p, 2), unit(p, 1))),
            ((0, 0, 1), (-1, 0, 0), (0, 1, 0), lambda p: _region_uv("front", unit(p, 0, True), unit(p, 1))),
            ((0, 0, -1), (1, 0, 0), (0, 1, 0), lambda p: _region_uv("back", unit(p, 0), unit(p, 1))),
            ((0, 1, 0), (1, 0, 0), (0, 0, 1), top_uv),
        ]
        if n == 0:  # only the lower body has an underside; the cabin's floor is never seen
            faces.append(((0, -1, 0), (-1, 0, 0), (0, 0, 1),
                          lambda p: _region_uv("under", unit(p, 0, True), unit(p, 2))))
        for normal, right, up, uv in faces:
            base = len(pos)
            centre = [c[k] + normal[k] * h[k] for k in range(3)]
            for sr, su in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                p = [centre[k] + sr * right[k] * h[k] + su * up[k] * h[k] for k in range(3)]
                pos.append(p)
                nrm.append(normal)
                uvs.append(uv(p))
            idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def flat(rows):
        return [_n(x) for row in rows for x in row]

    return {"comment": "Paintable body shell; generated by tools/contentgen (bodymesh.py), "
                       "UV layout in docs/garage.md.",
            "positions": flat(pos), "normals": flat(nrm), "uvs": flat(uvs), "indices": idx}


def part_path(index, name):
    """Mesh path of a separate painted part (door, mirror, bed side...) of car `index`."""
    return "meshes/car/SmashCar%d%s" % (index, name)


def build_part(size, centre, frame, wedge=False):
    """Mesh data of a painted part: a box of `size` (or the game's ramp wedge turned to rise
    towards -Z) around its own origin, which sits at `centre` in the Chassis frame. Each face
    takes the projection the shell uses for faces of its direction, so a part shows the paint
    of the body side it covers; paint on it lands there too."""
    unit = _projector(frame)
    h = [x / 2 for x in size]
    if wedge:
        # The ramp primitive turned 180 degrees about y: its high edge at -Z, foot at +Z.
        top_l, top_r = (h[0], h[1], -h[2]), (-h[0], h[1], -h[2])
        foot_l, foot_r = (h[0], -h[1], -h[2]), (-h[0], -h[1], -h[2])
        back_l, back_r = (h[0], -h[1], h[2]), (-h[0], -h[1], h[2])
        polys = [[back_l, top_l, top_r, back_r], [foot_l, top_l, top_r, foot_r],
                 [back_l, foot_l, foot_r, back_r], [back_l, top_l, foot_l], [back_r, top_r, foot_r]]
    else:
        polys = []
        for k in range(3):
            for sgn in (-1, 1):
                a, b = [j for j in range(3) if j != k]
                quad = []
                for sa, sb in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                    p = [0, 0, 0]
                    p[k], p[a], p[b] = sgn * h[k], sa * h[a], sb * h[b]
                    quad.append(tuple(p))
                polys.append(quad)
    pos, nrm, uvs, idx = [], [], [], []
    for poly in polys:
        c = [sum(p[k] for p in poly) / len(poly) for k in range(3)]
        e1 = [poly[1][k] - poly[0][k] for k in range(3)]
        e2 = [poly[2][k] - poly[0][k] for k in range(3)]
        n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(n[k] * c[k] for k in range(3)) < 0:  # wind outwards: the polygons are convex
            poly = poly[::-1]
            n = [-x for x in n]
        ln = max(sum(x * x for x in n) ** 0.5, 1e-9)
        n = [x / ln for x in n]
        axis = max(range(3), key=lambda k: abs(n[k]))
        neg = n[axis] < 0
        base = len(pos)
        for p in poly:
            q = [p[k] + centre[k] for k in range(3)]
            if axis == 0:
                uv = _region_uv("left", unit(q, 2, True), unit(q, 1)) if neg else \
                    _region_uv("right", unit(q, 2), unit(q, 1))
            elif axis == 2:
                uv = _region_uv("back", unit(q, 0), unit(q, 1)) if neg else \
                    _region_uv("front", unit(q, 0, True), unit(q, 1))
            else:
                uv = _region_uv("under", unit(q, 0, True), unit(q, 2)) if neg else \
                    _region_uv("bonnet", unit(q, 0), unit(q, 2))
            pos.append(p)
            nrm.append(n)
            uvs.append(uv)
        for t in range(1, len(poly) - 1):
            idx += [base, base + t, base + t + 1]

    def flat(rows):
        return [_n(x) for row in rows for x in row]

    return {"comment": "Painted body part; generated by tools/contentgen (bodymesh.py), "
                       "UV layout in docs/garage.md.",
            "positions": flat(pos), "normals": flat(nrm), "uvs": flat(uvs), "indices": idx}


def _n(x):
    r = round(float(x), 5)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def files(cars):
    """Mesh files keyed by path under content/, from built cars (cars.Car after build()):
    each car's shell and its separate painted parts, all projected over one frame."""
    out = {}
    for car in cars:
        boxes = shell_boxes(car.prefab)
        frame = extents(boxes + [(c, s) for _, s, c, _ in car.painted])
        out[mesh_path(car.i) + ".json"] = build(boxes, frame)
        for name, size, centre, wedge in car.painted:
            out[part_path(car.i, name) + ".json"] = build_part(size, centre, frame, wedge)
    return out


# --- the template picture ------------------------------------------------------------------

_GLYPHS = {  # 5x7, rows top to bottom
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "R": "11110 10001 10001 11110 10100 10010 10001",
    "T": "11111 00100 00100 00100 00100 00100 00100", "U": "10001 10001 10001 10001 10001 10001 01110",
    "W": "10001 10001 10001 10101 10101 11011 10001", "<": "00010 00100 01000 10000 01000 00100 00010",
    ">": "01000 00100 00010 00001 00010 00100 01000", "^": "00100 01110 10101 00100 00100 00100 00100",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}
_LABELS = {"left": "LEFT  < FRONT", "right": "RIGHT  FRONT >", "bonnet": "BONNET ^",
           "roof": "ROOF ^", "front": "FRONT", "back": "BACK", "under": "UNDER"}
_TINTS = {"left": (0.85, 0.30, 0.25), "right": (0.25, 0.55, 0.85), "bonnet": (0.95, 0.75, 0.2),
          "roof": (0.55, 0.8, 0.3), "front": (0.85, 0.45, 0.8), "back": (0.3, 0.75, 0.75),
          "under": (0.6, 0.6, 0.6)}


def template(mesh, size=512, scale=3):
    """pixel(x, y) of the UV template: regions tinted, the shell's faces (from `mesh`) lighter,
    labels in each region's top-left corner."""
    tris = []
    uv, idx = mesh["uvs"], mesh["indices"]
    for i in range(0, len(idx), 3):
        tris.append([(uv[2 * j] * size, (1 - uv[2 * j + 1]) * size) for j in idx[i:i + 3]])
    text = {}
    for name, label in _LABELS.items():
        u0, _, _, v1 = REGIONS[name]
        ox, oy = int(u0 * size) + 8, int((1 - v1) * size) + 8
        for n, ch in enumerate(label):
            rows = _GLYPHS[ch].split()
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                text[(ox + (n * 6 + gx) * scale + dx, oy + gy * scale + dy)] = True

    def inside(t, x, y):
        (ax, ay), (bx, by), (cx, cy) = t
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    def pixel(x, y):
        if (x, y) in text:
            return (0.05, 0.05, 0.08)
        u, v = (x + 0.5) / size, 1 - (y + 0.5) / size
        for name, (u0, v0, u1, v1) in REGIONS.items():
            if u0 <= u < u1 and v0 <= v < v1:
                edge = min(u - u0, u1 - u, v - v0, v1 - v) < 1.5 / size
                tint = _TINTS[name]
                if edge:
                    return (0.1, 0.1, 0.12)
                if any(inside(t, x + 0.5, y + 0.5) for t in tris):
                    return tuple(0.45 + 0.55 * c for c in tint)
                return tuple(0.45 * c for c in tint)
        return (0, 0, 0)

    return pixel


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "--template":
        sys.exit("usage: bodymesh.py --template OUT.png")
    import cars
    from common import write_png
    car = cars.Car(0)
    car.build()
    mesh = files([car])[mesh_path(0) + ".json"]
    write_png(sys.argv[2], 512, 512, template(mesh))
