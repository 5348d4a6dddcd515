#!/usr/bin/env python3
"""Draws the program icon (a white V on a rounded blue square, antialiased)
and writes it as a Windows icon file with 16, 32 and 48 pixel images:
    make_icon.py frontend/resources/vnt.ico"""
import math
import struct
import sys


def coverage(size, x, y):
    """Blue square and V coverage of one pixel, by 4 x 4 supersampling."""
    square = v = 0
    for sy in range(4):
        for sx in range(4):
            px = (x + (sx + 0.5) / 4) / size
            py = (y + (sy + 0.5) / 4) / size
            r = 0.2
            cx = min(max(px, r), 1 - r)
            cy = min(max(py, r), 1 - r)
            if math.hypot(px - cx, py - cy) <= r:
                square += 1
                # Two strokes from the top corners to the bottom middle.
                for top_x in (0.22, 0.78):
                    ax, ay, bx, by = top_x, 0.22, 0.5, 0.8
                    t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
                    t = min(max(t, 0), 1)
                    if math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= 0.085:
                        v += 1
                        break
    return square / 16, v / 16


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up, as a DIB is stored
        row = b""
        for x in range(size):
            square, v = coverage(size, x, y)
            blue = (40, 70, 170)
            colour = [round(c + (255 - c) * (v / square if square else 0)) for c in blue]
            row += struct.pack("BBBB", colour[2], colour[1], colour[0], round(255 * square))
        rows.append(row)
    pixels = b"".join(rows)
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def main():
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


main()
