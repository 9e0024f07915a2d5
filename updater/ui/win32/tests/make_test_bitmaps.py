#!/usr/bin/env python3
"""Writes the small 24-bit bitmaps of the window tests, with colours the tests check pixel by
pixel. Usage: make_test_bitmaps.py <output folder>"""

import struct
import sys
from pathlib import Path

MAGENTA = (255, 0, 255)
RED, GREEN, BLUE, GREY = (200, 0, 0), (0, 160, 0), (0, 0, 210), (128, 128, 128)
WHITE = (255, 255, 255)


def bmp(rows):
    """rows: top-down lists of (r, g, b)."""
    width, height = len(rows[0]), len(rows)
    row_size = (width * 3 + 3) & ~3
    data = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        data += line + b"\0" * (row_size - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 54) + header + data


def strip(colours, width=30, image_height=12):
    return [[c] * width for c in colours for _ in range(image_height)]


def shape():
    # 20 x 10: magenta outside a 16 x 6 block at (2, 2), with a magenta hole at (8..11, 4..5).
    rows = []
    for y in range(10):
        row = []
        for x in range(20):
            inside = 2 <= x < 18 and 2 <= y < 8
            hole = 8 <= x < 12 and 4 <= y < 6
            row.append(WHITE if inside and not hole else MAGENTA)
        rows.append(row)
    return rows


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "all_key.bmp").write_bytes(bmp([[MAGENTA] * 40 for _ in range(20)]))
    (out / "strip4.bmp").write_bytes(bmp(strip([RED, GREEN, BLUE, GREY])))
    (out / "strip2.bmp").write_bytes(bmp(strip([RED, GREEN])))
    (out / "shape.bmp").write_bytes(bmp(shape()))


if __name__ == "__main__":
    main()
