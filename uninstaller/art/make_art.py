#!/usr/bin/env python3
"""Draws the uninstaller's pictures with Pillow and the Nanum fonts: the status window's
banner (400 x 60, 24-bit BMP) and the program icon (16, 32 and 48 pixels with alpha).
Usage: make_art.py <output folder>"""

import sys
from pathlib import Path

from PIL import ImageDraw

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "art"))
import zv_drawing as zd  # noqa: E402

BANNER_WIDTH, BANNER_HEIGHT = 400, 60
SUBTITLE_COLOUR = (170, 225, 232)


def box_mark(d, k, x, y):
    """A box with its lid lifted, 30 x 30 from (x, y), in white lines 2 pixels wide."""
    white = zd.WHITE + (255,)
    line = 2 * k
    d.rectangle(((x + 2) * k, (y + 8) * k, (x + 30) * k, (y + 30) * k), outline=white, width=line)
    d.polygon([((x + 0) * k, (y + 3) * k), ((x + 29) * k, (y - 2) * k), ((x + 30) * k, (y + 1) * k),
               ((x + 1) * k, (y + 6) * k)], fill=white)


def banner():
    picture = zd.gradient((BANNER_WIDTH, BANNER_HEIGHT), zd.NAVY, zd.TEAL, x_weight=0.85).convert("RGBA")

    def decorate(d, k):
        # Soft diagonal bands on the right.
        for band in range(5):
            start = (230 + band * 34) * k
            d.polygon([(start, 0), (start + 14 * k, 0), (start + 14 * k - BANNER_HEIGHT * k // 2, BANNER_HEIGHT * k),
                       (start - BANNER_HEIGHT * k // 2, BANNER_HEIGHT * k)],
                      fill=(255, 255, 255, round(255 * (0.05 + 0.02 * band))))
        box_mark(d, k, 16, 16)
        d.rectangle((62 * k, 44 * k, 380 * k, 45 * k), fill=(255, 255, 255, 90))
    picture.alpha_composite(zd.supersampled((BANNER_WIDTH, BANNER_HEIGHT), decorate))

    # The word mark and its subtitle on one baseline.
    draw = ImageDraw.Draw(picture)
    word = zd.font("NanumSquareB.ttf", 28)
    draw.text((62, 38), "ZARVO", font=word, fill=zd.WHITE, anchor="ls")
    end = 62 + draw.textlength("ZARVO", font=word)
    draw.text((end + 10, 38), "UNINSTALL", font=zd.font("NanumSquareR.ttf", 16), fill=SUBTITLE_COLOUR, anchor="ls")
    return picture.convert("RGB")


def icon(size):
    """A bin on the program mark's tile."""
    def draw(d, g):
        white = zd.WHITE + (255,)
        d.rectangle((2 * g, 3 * g, 14 * g, 5 * g), fill=white)     # lid
        d.rectangle((6 * g, 1 * g, 10 * g, 3 * g), fill=white)     # handle
        d.rectangle((4 * g, 6 * g, 12 * g, 15 * g), fill=white)    # body
        teal = zd.TEAL + (255,)
        d.rectangle((6 * g, 8 * g, 7 * g, 13 * g), fill=teal)      # grooves
        d.rectangle((9 * g, 8 * g, 10 * g, 13 * g), fill=teal)

    return zd.icon_tile(size, draw)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    zd.save_bmp(banner(), out / "banner.bmp")
    zd.save_ico([icon(48), icon(32), icon(16)], out / "uninstaller.ico")


if __name__ == "__main__":
    main()
