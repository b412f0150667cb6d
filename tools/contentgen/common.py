"""Shared pieces of the content generator: scene-object builders, primitive mesh paths,
colour maths, a JSON writer that keeps the files diffable, and a tiny PNG encoder."""

import json
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

LIT = "materials/Lit"
UNLIT = "materials/Unlit"


# --- numbers and colours ------------------------------------------------------------------

def num(x):
    """Rounds to 4 decimals and writes whole numbers without a fraction."""
    r = round(float(x), 4)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def vec(*xs):
    return [num(x) for x in xs]


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def rgb_hex(c):
    return "#" + "".join("%02x" % max(0, min(255, round(v * 255))) for v in c[:3])


def shade(h, k):
    """Darker (k < 1) or lighter (k > 1, towards white) version of a colour."""
    r, g, b = hex_rgb(h)
    if k <= 1:
        return rgb_hex((r * k, g * k, b * k))
    t = min(1.0, k - 1)
    return rgb_hex((r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t))


def look_at_euler(eye, target):
    """Euler degrees (pitch, yaw, 0) that turn +Z from `eye` towards `target`; positive pitch
    tips the view down."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return vec(pitch, yaw, 0)


# --- primitive mesh paths -----------------------------------------------------------------

def _params(**kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        if isinstance(v, (list, tuple)):
            v = ",".join(str(num(x)) for x in v)
        elif isinstance(v, float):
            v = str(num(v))
        parts.append("%s=%s" % (k, v))
    return "&".join(parts)


def box(size, color=None):
    return "primitive:box?" + _params(size=size, color=color)


def ramp(size, color=None):
    """Wedge rising along +Z: height 0 at the back edge, size.y at the front edge."""
    return "primitive:ramp?" + _params(size=size, color=color)


def cylinder(radius, height, segments=12, color=None, top_radius=None):
    return "primitive:cylinder?" + _params(radius=radius, height=height, segments=segments,
                                           color=color, topRadius=top_radius)


def cone(radius, height, segments=7, color=None, top_color=None):
    return "primitive:cone?" + _params(radius=radius, height=height, segments=segments,
                                       color=color, topColor=top_color)


def plane(size, color=None, subdivisions=None):
    return "primitive:plane?" + _params(size=size, subdivisions=subdivisions, color=color)


# --- scene objects ------------------------------------------------------------------------

def obj(name, pos=None, euler=None, scale=None, layer=None, tag=None, components=None,
        children=None, active=None, comment=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is False:
        o["active"] = False
    t = {}
    if pos is not None and any(abs(v) > 1e-9 for v in pos):
        t["position"] = vec(*pos)
    if euler is not None and any(abs(v) > 1e-9 for v in euler):
        t["euler"] = vec(*euler)
    if scale is not None:
        s = scale if isinstance(scale, (list, tuple)) else [scale] * 3
        if any(abs(v - 1) > 1e-9 for v in s):
            t["scale"] = vec(*s)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def instance(prefab, name=None, pos=None, euler=None, scale=None, overrides=None):
    o = {"prefab": prefab}
    if name:
        o["name"] = name
    t = obj("_", pos, euler, scale).get("transform")
    if t:
        o["transform"] = t
    if overrides:
        o["overrides"] = overrides
    return o


def renderer(mesh, material=LIT, static=False, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh, "materials": [material]}
    if not shadows:
        c["castShadows"] = False
    if static:
        c["static"] = True
    return c


def box_collider(size, center=None, trigger=False, friction=None):
    c = {"type": "BoxCollider", "size": vec(*size)}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = vec(*center)
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = num(friction)
    return c


def capsule_collider(radius, height, center=None, direction=1):
    c = {"type": "CapsuleCollider", "radius": num(radius), "height": num(height)}
    if center is not None and any(abs(v) > 1e-9 for v in center):
        c["center"] = vec(*center)
    if direction != 1:
        c["direction"] = direction
    return c


def ref(path):
    return {"ref": path}


# --- files --------------------------------------------------------------------------------

def _dump(value, indent, width=100):
    """JSON with one line per value that fits in `width`, nested two spaces per level."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    if isinstance(value, list) and all(not isinstance(v, (dict, list)) for v in value):
        return flat
    inner = " " * (indent + 2)
    if isinstance(value, list):
        items = [inner + _dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [inner + json.dumps(k) + ": " + _dump(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def _write(path, data, dry_run):
    """Writes `data` unless the file already holds it; true when it differed."""
    path = Path(path)
    if path.exists() and path.read_bytes() == data:
        return False
    if not dry_run:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return True


def write_json(path, value, dry_run=False):
    return _write(path, (_dump(value, 0) + "\n").encode(), dry_run)


def write_png(path, width, height, pixel, dry_run=False, alpha=False):
    """RGB PNG (RGBA with `alpha`); `pixel(x, y)` gives (r, g, b[, a]) in 0..1 with y = 0 at
    the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, round(c * 255))) for c in pixel(x, y))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    return _write(path, png, dry_run)
