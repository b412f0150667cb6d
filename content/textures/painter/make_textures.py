#!/usr/bin/env python3
"""Draws the painter's brush of this folder (PNG, RGBA): a white disc whose alpha falls off
smoothly to the rim, so stamps laid along a stroke blend into one soft line.

Run it from anywhere to write it again: python3 content/textures/painter/make_textures.py
Only the standard library is used, so the picture can be remade on any machine.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64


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


def brush(x, y):
    # Full cover inside 55 % of the radius, then a smoothstep down to nothing at the rim.
    c = (SIZE - 1) / 2
    r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / (SIZE / 2)
    t = min(1.0, max(0.0, (1.0 - r) / 0.45))
    return (1.0, 1.0, 1.0, t * t * (3 - 2 * t))


if __name__ == "__main__":
    write_png(os.path.join(HERE, "Brush.png"), SIZE, SIZE,
              [[brush(x, y) for x in range(SIZE)] for y in range(SIZE)])
