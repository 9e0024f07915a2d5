#!/usr/bin/env python3
"""Checks the update wizard's drawn pictures against what the dialog relies on: their sizes
and formats, a window shape whose edge never blends into the key colour, and animation frames
and button images that stay inside the shape where the dialog puts them.
Usage: check_art.py <folder with the pictures>"""

import struct
import sys
from pathlib import Path

from PIL import Image

MAGENTA = (255, 0, 255)
DIALOG = (336, 112)
ANIMATION_AT, FRAME = (110, 49), (116, 16)
BUTTON_AT, BUTTON = (112, 74), (112, 26)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def bmp24(path, size):
    data = path.read_bytes()
    check(data[:2] == b"BM", f"{path.name}: not a BMP")
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    check((width, height) == size, f"{path.name}: {width}x{height}, expected {size[0]}x{size[1]}")
    check(bits == 24 and compression == 0, f"{path.name}: {bits} bits, compression {compression}")
    return Image.open(path).convert("RGB")


def near_key(colour):
    """A blend of the key colour into the pictures' colours (navy, teal, white, grey), which
    would show as a pink or purple fringe: red and blue both well above green."""
    r, g, b = colour
    return colour != MAGENTA and r - g > 48 and b - g > 48


def main():
    art = Path(sys.argv[1])
    background = bmp24(art / "background.bmp", DIALOG)
    pixels = background.load()
    w, h = DIALOG
    inside = [[pixels[x, y] != MAGENTA for x in range(w)] for y in range(h)]
    check(sum(map(sum, inside)) > w * h * 0.9, "background: the shape covers too little of the picture")
    check(not inside[0][0] and not inside[h - 1][w - 1], "background: the corners are not cut away")
    pink = [(x, y) for y in range(h) for x in range(w) if near_key(pixels[x, y])]
    check(not pink, f"background: pink pixels at the edge, e.g. {pink[:3]}")
    for y in range(h):  # one run per row: the outline has no holes or islands
        runs = sum(1 for x in range(w) if inside[y][x] and (x == 0 or not inside[y][x - 1]))
        check(runs == 1, f"background: row {y} has {runs} runs")

    def inside_shape(at, size, name):
        for y in range(at[1], at[1] + size[1]):
            for x in range(at[0], at[0] + size[0]):
                if not inside[y][x]:
                    failures.append(f"{name}: ({x}, {y}) lies outside the dialog's shape")
                    return

    for index in range(5):
        frame = bmp24(art / f"busy_{index}.bmp", FRAME)
        colours = list(frame.getdata())
        shown = sum(1 for c in colours if c != MAGENTA)
        check(0 < shown < len(colours), f"busy_{index}: nothing or everything shown")
        check(not any(near_key(c) for c in colours), f"busy_{index}: pink pixels")
        inside_shape(ANIMATION_AT, FRAME, f"busy_{index}")
    frames = [Image.open(art / f"busy_{i}.bmp").tobytes() for i in range(5)]
    check(len(set(frames)) == 5, "busy frames: not five different pictures")

    strip = bmp24(art / "button_strip.bmp", (BUTTON[0], BUTTON[1] * 4))
    images = [strip.crop((0, i * BUTTON[1], BUTTON[0], (i + 1) * BUTTON[1])).tobytes() for i in range(4)]
    check(len(set(images)) == 4, "button strip: the four looks are not all different")
    check(MAGENTA not in strip.getdata(), "button strip: the button is drawn opaque, without the key colour")
    inside_shape(BUTTON_AT, BUTTON, "button")

    icon = (art / "updater.ico").read_bytes()
    _, kind, count = struct.unpack_from("<HHH", icon, 0)
    sizes = set()
    for i in range(count):
        width, height, _, _, _, bits, _, _ = struct.unpack_from("<BBBBHHII", icon, 6 + 16 * i)
        sizes.add((width, bits))
    check(kind == 1 and {(16, 32), (32, 32)} <= sizes, f"updater.ico: images {sorted(sizes)}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
