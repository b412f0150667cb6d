#!/usr/bin/env python3
"""Draws the painter's brush of this folder (PNG, RGBA): a white disc whose alpha falls off
smoothly to the rim, so stamps laid along a stroke blend into one soft line.

Run it from anywhere to write it again: python3 content/textures/painter/make_textures.py
It uses the content generator's PNG writer (standard library only).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "contentgen"))
from common import write_png  # noqa: E402

SIZE = 64


def brush(x, y):
    # Full cover inside 55 % of the radius, then a smoothstep down to nothing at the rim.
    c = (SIZE - 1) / 2
    r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / (SIZE / 2)
    t = min(1.0, max(0.0, (1.0 - r) / 0.45))
    return (1.0, 1.0, 1.0, t * t * (3 - 2 * t))


if __name__ == "__main__":
    write_png(os.path.join(HERE, "Brush.png"), SIZE, SIZE, brush, alpha=True)
