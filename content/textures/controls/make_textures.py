#!/usr/bin/env python3
"""Draws the on-screen control textures of this folder (PNG, RGBA) from signed distances.

Run it from anywhere to write them again: python3 content/textures/controls/make_textures.py
Only the standard library is used, so the pictures can be remade on any machine.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, round(c * 255))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- Signed distances on the unit square (x right, y up), negative inside -------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def box(cx, cy, w, h, radius=0.0, angle=0.0):
    a = math.radians(-angle)
    cs, sn = math.cos(a), math.sin(a)

    def sd(x, y):
        qx, qy = x - cx, y - cy
        qx, qy = qx * cs - qy * sn, qx * sn + qy * cs
        dx, dy = abs(qx) - (w / 2 - radius), abs(qy) - (h / 2 - radius)
        outside = math.hypot(max(dx, 0), max(dy, 0))
        return outside + min(max(dx, dy), 0) - radius
    return sd


def polygon(points):
    def sd(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return sd


def render(size, layers):
    """layers: (sd, colour or f(x, y) -> colour) painted in order, anti-aliased over one pixel."""
    px = 1.0 / size
    rows = []
    for j in range(size):
        y = 1 - (j + 0.5) / size
        row = []
        for i in range(size):
            x = (i + 0.5) / size
            r = g = b = a = 0.0
            for sd, colour in layers:
                cover = max(0.0, min(1.0, 0.5 - sd(x, y) / px))
                if cover <= 0:
                    continue
                c = colour(x, y) if callable(colour) else colour
                ca = c[3] * cover
                # "over" compositing, straight alpha
                na = ca + a * (1 - ca)
                if na > 0:
                    r = (c[0] * ca + r * a * (1 - ca)) / na
                    g = (c[1] * ca + g * a * (1 - ca)) / na
                    b = (c[2] * ca + b * a * (1 - ca)) / na
                a = na
            row.append((r, g, b, a))
        rows.append(row)
    return rows


def shade(top, bottom):
    """A vertical gradient: top colour at y = 1, bottom at y = 0."""
    return lambda x, y: tuple(bottom[k] + (top[k] - bottom[k]) * y for k in range(4))


def steering_wheel():
    rim_dark, rim_light = (0.16, 0.17, 0.19, 1), (0.42, 0.44, 0.48, 1)
    layers = [
        (ring(0.5, 0.5, 0.41, 0.13), shade(rim_light, rim_dark)),
        (ring(0.5, 0.5, 0.41, 0.035), (0.55, 0.57, 0.62, 1)),  # grip line along the rim
        (box(0.5, 0.52, 0.72, 0.09, 0.03), shade(rim_light, rim_dark)),  # side spokes
        (box(0.5, 0.27, 0.09, 0.42, 0.03), shade(rim_light, rim_dark)),  # lower spoke
        (circle(0.5, 0.51, 0.14), shade((0.5, 0.52, 0.56, 1), (0.2, 0.21, 0.23, 1))),
        (circle(0.5, 0.51, 0.07), (0.85, 0.2, 0.16, 1)),  # horn badge
        (box(0.5, 0.91, 0.07, 0.13, 0.015), (0.95, 0.26, 0.18, 1)),  # top mark: shows the turn
    ]
    return render(256, layers)


def joystick_base():
    layers = [
        (circle(0.5, 0.5, 0.48), (1, 1, 1, 0.28)),
        (ring(0.5, 0.5, 0.455, 0.05), (1, 1, 1, 0.9)),
    ]
    for angle in (0, 90, 180, 270):  # chevrons toward the four directions
        a = math.radians(angle)
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        tip = (0.5 + 0.38 * ux, 0.5 + 0.38 * uy)
        base = 0.3
        p1 = (0.5 + base * ux + 0.06 * vx, 0.5 + base * uy + 0.06 * vy)
        p2 = (0.5 + base * ux - 0.06 * vx, 0.5 + base * uy - 0.06 * vy)
        layers.append((polygon([tip, p1, p2]), (1, 1, 1, 0.85)))
    return render(256, layers)


def joystick_knob():
    layers = [
        (circle(0.5, 0.5, 0.47), shade((1, 1, 1, 1), (0.72, 0.74, 0.78, 1))),
        (ring(0.5, 0.5, 0.44, 0.04), (0.55, 0.57, 0.62, 1)),
        (circle(0.5, 0.5, 0.26), shade((0.8, 0.82, 0.86, 1), (0.98, 0.98, 1, 1))),
    ]
    return render(128, layers)


def pedal(fill, ribs, badge=None):
    layers = [
        (box(0.5, 0.5, 0.6, 0.9, 0.1), fill),
        *[(box(0.5, y, 0.42, 0.05, 0.02), ribs) for y in (0.25, 0.4, 0.55, 0.7)],
    ]
    if badge:
        layers.append((polygon([(0.52, 0.9), (0.34, 0.48), (0.49, 0.48), (0.44, 0.1),
                                (0.66, 0.56), (0.51, 0.56)]), badge))
    return render(64, layers)


def main():
    out = {
        "SteeringWheel.png": (256, steering_wheel()),
        "JoystickBase.png": (256, joystick_base()),
        "JoystickKnob.png": (128, joystick_knob()),
        "PedalNormal.png": (64, pedal((0.75, 0.77, 0.8, 1), (0.3, 0.31, 0.33, 1))),
        "PedalPressed.png": (64, pedal((1, 1, 1, 1), (0.35, 0.36, 0.38, 1))),
        "PedalNos.png": (64, pedal((1, 1, 1, 1), (0.35, 0.36, 0.38, 1), (0.2, 0.7, 1, 1))),
    }
    for name, (size, pixels) in out.items():
        write_png(os.path.join(HERE, name), size, size, pixels)
        print("wrote", name)


if __name__ == "__main__":
    main()
