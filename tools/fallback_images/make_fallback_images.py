#!/usr/bin/env python3
"""Draws the rack experience's fallback pictures into assets/fallbacks/.

The device panels, port panels and result lists show these when a picture string of the device
list gives no usable picture:

  ClientWired.png  clients, devices and rack-record entries (a monitor)
  CameraWired.png  wired cameras (a camera)
  WAN.png          ISP logos on WAN ports (a globe)

Each is a 64 x 64 RGBA PNG: a white glyph on a grey disc, transparent outside the disc, edges
smoothed by 4 x 4 supersampling. The pixels are a pure function of this file (standard library
only); with the same zlib, running it again reproduces the committed files byte for byte:

  python3 tools/fallback_images/make_fallback_images.py [output folder]
"""

import math
import os
import struct
import sys
import zlib

SIZE = 64
SAMPLES = 4
DISC = (138, 148, 166)
GLYPH = (255, 255, 255)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def in_ring(x, y, cx, cy, rx, ry, thickness):
    # Distance to an ellipse, approximated through the normalised radius.
    d = math.hypot((x - cx) / rx, (y - cy) / ry)
    return abs(d - 1.0) * min(rx, ry) <= thickness / 2


def monitor(x, y):
    screen = in_rounded_rect(x, y, 15, 17, 49, 41, 3) and not in_rounded_rect(
        x, y, 18.5, 20.5, 45.5, 37.5, 1)
    neck = 29 <= x <= 35 and 41 <= y <= 46
    base = in_rounded_rect(x, y, 22, 46, 42, 49, 1.5)
    return screen or neck or base


def camera(x, y):
    body = in_rounded_rect(x, y, 14, 22, 50, 44, 4)
    finder = in_rounded_rect(x, y, 24, 18, 36, 24, 2)
    lens_hole = (x - 32) ** 2 + (y - 33) ** 2 <= 7.5 ** 2
    lens = (x - 32) ** 2 + (y - 33) ** 2 <= 4.5 ** 2
    return ((body or finder) and not lens_hole) or lens


def globe(x, y):
    if (x - 32) ** 2 + (y - 32) ** 2 > 17.5 ** 2:
        return False
    outline = in_ring(x, y, 32, 32, 16, 16, 3)
    meridian = in_ring(x, y, 32, 32, 7, 16, 2.5) or abs(x - 32) <= 1.25
    parallels = abs(y - 32) <= 1.25 or abs(y - 24) <= 1.1 or abs(y - 40) <= 1.1
    return outline or meridian or parallels


def draw(glyph):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            disc = mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if (x - 32) ** 2 + (y - 32) ** 2 <= 30 ** 2:
                        disc += 1
                        if glyph(x, y):
                            mark += 1
            n = SAMPLES * SAMPLES
            alpha = round(255 * disc / n)
            t = mark / disc if disc else 0.0
            colour = [round(DISC[i] + (GLYPH[i] - DISC[i]) * t) for i in range(3)]
            row += bytes(colour + [alpha]) if alpha else bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets",
                                                             "fallbacks")
    os.makedirs(out, exist_ok=True)
    for name, glyph in (("ClientWired", monitor), ("CameraWired", camera), ("WAN", globe)):
        path = os.path.join(out, name + ".png")
        with open(path, "wb") as f:
            f.write(png(SIZE, SIZE, draw(glyph)))
        print(path)


if __name__ == "__main__":
    main()
