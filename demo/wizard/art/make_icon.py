#!/usr/bin/env python3
"""Draws the demo run wizard's icon (16, 32 and 48 pixels): a play mark on the kit's tile.
Usage: make_icon.py OUT.ico"""

import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "art"))
import zv_drawing as zd  # noqa: E402


def icon(size):
    def draw(d, g):
        d.polygon([(5 * g, 3 * g), (13 * g, 8 * g), (5 * g, 13 * g)], fill=zd.WHITE + (255,))

    return zd.icon_tile(size, draw)


def main():
    out = Path(sys.argv[1])
    out.parent.mkdir(parents=True, exist_ok=True)
    zd.save_ico([icon(48), icon(32), icon(16)], out)


if __name__ == "__main__":
    main()
