#!/usr/bin/env python3
"""Draws the update wizard's pictures with Pillow and the Nanum fonts:
  background.bmp     the dialog (336 x 112), magenta outside its rounded outline
  button_strip.bmp   the cancel button: normal, hover, pressed, disabled (112 x 26 each)
  busy_0..4.bmp      the busy animation (116 x 16), magenta where the background shows
  updater.ico        the program icon: 16, 32 and 48 pixels with alpha
The dialog draws the animation at (110, 49) and the button at (112, 74); both are drawn here
over the background they cover, so their edges blend into it.
Usage: make_art.py <output folder> [--preview <png>]"""

import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "art"))
import zv_drawing as zd  # noqa: E402

WIDTH, HEIGHT, RADIUS = 336, 112, 16
ANIMATION_AT, ANIMATION_SIZE, FRAMES = (110, 49), (116, 16), 5
BUTTON_AT, BUTTON_SIZE = (112, 74), (112, 26)

TITLE = "게임 업데이트 마법사"
SUBTITLE = "게임을 준비하고 있습니다"
BUTTON_LABEL = "취소"

OUTLINE = (9, 18, 38)
LIGHT_TEXT = (188, 230, 238)


def emblem(size):
    """The program's mark: an arrow going down into a tray."""
    def draw(d, g):
        white = zd.WHITE + (255,)
        d.rectangle((7 * g, 2 * g, 9 * g, 8 * g), fill=white)                          # shaft
        d.polygon([(4 * g, 7 * g), (12 * g, 7 * g), (8 * g, 11 * g)], fill=white)      # head
        d.rectangle((3 * g, 10 * g, 4 * g, 14 * g), fill=white)                        # tray
        d.rectangle((12 * g, 10 * g, 13 * g, 14 * g), fill=white)
        d.rectangle((3 * g, 13 * g, 13 * g, 14 * g), fill=white)

    return zd.icon_tile(size, draw)


def background():
    picture = zd.gradient((WIDTH, HEIGHT), zd.NAVY, zd.TEAL, x_weight=0.55).convert("RGBA")

    def decorate(d, k):
        # Soft light from the top, and diagonal bands on the right.
        for y in range(0, 46 * k):
            d.line([(0, y), (WIDTH * k, y)], fill=(255, 255, 255, round(30 * (1 - y / (46 * k)))))
        for band in range(5):
            start = (240 + band * 22) * k
            d.polygon([(start, 0), (start + 12 * k, 0), (start + 12 * k - HEIGHT * k // 2, HEIGHT * k),
                       (start - HEIGHT * k // 2, HEIGHT * k)], fill=(255, 255, 255, 9 + 3 * band))
        # A dark well behind the animation and the button.
        d.rounded_rectangle((98 * k, 45 * k, 238 * k, 104 * k), radius=10 * k, fill=(0, 10, 30, 55))
    picture.alpha_composite(zd.supersampled((WIDTH, HEIGHT), decorate))
    # The mark, lifted off the background by a soft shadow and a light rim.
    mark = emblem(48)
    shadow = Image.new("RGBA", (56, 56), (0, 0, 0, 0))
    shadow.paste((0, 8, 24, 120), (4, 6), mark.getchannel("A"))
    picture.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(2.5)), (22, 46))
    picture.alpha_composite(mark, (26, 50))
    rim = zd.supersampled((48, 48), lambda d, k: d.rounded_rectangle(
        (0.5 * k, 0.5 * k, 47.5 * k, 47.5 * k), radius=10 * k, outline=(255, 255, 255, 70), width=k), factor=8)
    picture.alpha_composite(rim, (26, 50))

    zd.draw_text_centred(picture, WIDTH / 2, 9, TITLE, zd.font("NanumBarunGothicBold.ttf", 18), zd.WHITE,
                         shadow=(0, 0, 0, 110))
    zd.draw_text_centred(picture, WIDTH / 2, 30, SUBTITLE, zd.font("NanumBarunGothic.ttf", 12), LIGHT_TEXT)

    # The outline: a hard edge (the window's shape follows it pixel for pixel), a dark line
    # on it and a faint light line inside it.
    mask = zd.hard_rounded_mask((WIDTH, HEIGHT), RADIUS)
    edge = zd.mask_edge(mask)
    inner = zd.mask_edge(ImageChops.subtract(mask, edge))
    picture = picture.convert("RGB")
    picture.paste(Image.new("RGB", picture.size, (90, 160, 180)), (0, 0), inner.point(lambda v: v * 45 // 100))
    picture.paste(Image.new("RGB", picture.size, OUTLINE), (0, 0), edge)
    outside = Image.new("RGB", picture.size, zd.MAGENTA)
    return Image.composite(picture, outside, mask)


def keyed(layer, under):
    """`layer` (RGBA) drawn over `under`; pixels the layer leaves unchanged become magenta."""
    drawn = under.convert("RGBA")
    drawn.alpha_composite(layer)
    drawn = drawn.convert("RGB")
    changed = ImageChops.difference(drawn, under.convert("RGB")).convert("L").point(lambda v: 255 if v else 0)
    return Image.composite(drawn, Image.new("RGB", drawn.size, zd.MAGENTA), changed)


def busy_frames(picture):
    x0, y0 = ANIMATION_AT
    under = picture.crop((x0, y0, x0 + ANIMATION_SIZE[0], y0 + ANIMATION_SIZE[1]))
    centres = [10 + i * 24 for i in range(FRAMES)]  # 5 dots across 116 pixels
    frames = []
    for frame in range(FRAMES):
        def draw(d, k, frame=frame):
            for i, cx in enumerate(centres):
                step = (frame - i) % FRAMES  # 0: the lit dot, 1: its trail
                radius, colour = {0: (6.0, (255, 255, 255, 255)), 1: (5.0, (170, 235, 245, 230))}.get(
                    step, (3.6, (150, 200, 215, 120)))
                d.ellipse(((cx - radius) * k, (8 - radius) * k, (cx + radius) * k, (8 + radius) * k), fill=colour)
        frames.append(keyed(zd.supersampled(ANIMATION_SIZE, draw), under))
    return frames


def pill(size, fill_top, fill_bottom, border, k=4):
    """An RGBA button face: a pill with a 1-pixel ring and a fill blending from top to bottom."""
    w, h = size[0] * k, size[1] * k
    outer = Image.new("L", (w, h), 0)
    ImageDraw.Draw(outer).rounded_rectangle((0, 0, w - 1, h - 1), radius=h / 2, fill=255)
    inner = Image.new("L", (w, h), 0)
    ImageDraw.Draw(inner).rounded_rectangle((k, k, w - 1 - k, h - 1 - k), radius=h / 2 - k, fill=255)
    face = Image.new("RGBA", (w, h))
    rows = ImageDraw.Draw(face)
    for y in range(h):
        rows.line([(0, y), (w, y)], fill=zd.mix(fill_top, fill_bottom, y / (h - 1)))
    face.putalpha(ImageChops.multiply(face.getchannel("A"), inner))
    ring = Image.new("RGBA", (w, h), border[:3] + (0,))
    ring.putalpha(ImageChops.subtract(outer, inner).point(lambda v: v * border[3] // 255))
    face.alpha_composite(ring)
    return face.resize(size, Image.BOX)


def button_strip(picture):
    x0, y0 = BUTTON_AT
    w, h = BUTTON_SIZE
    under = picture.crop((x0, y0, x0 + w, y0 + h)).convert("RGBA")
    label_font = zd.font("NanumBarunGothicBold.ttf", 13)
    looks = [
        # fill top, fill bottom, ring, text, text offset
        ((255, 255, 255, 60), (255, 255, 255, 16), (255, 255, 255, 150), zd.WHITE, 0),         # normal
        ((110, 215, 235, 190), (30, 150, 180, 170), (255, 255, 255, 255), zd.WHITE, 0),        # hover
        ((0, 8, 22, 170), (10, 40, 60, 140), (140, 215, 230, 220), (210, 236, 242), 1),        # pressed
        ((120, 130, 140, 60), (120, 130, 140, 40), (170, 180, 190, 110), (150, 160, 170), 0),  # disabled
    ]
    strip = Image.new("RGB", (w, h * len(looks)))
    for index, (top, bottom, ring, text, offset) in enumerate(looks):
        image = under.copy()
        image.alpha_composite(pill((w, h), top, bottom, ring))
        zd.draw_text_centred(image, w / 2, 7 + offset, BUTTON_LABEL, label_font, text,
                             shadow=(0, 0, 0, 90) if index != 3 else None)
        strip.paste(image.convert("RGB"), (0, h * index))
    return strip


def preview(picture, frame, strip):
    """The dialog as it shows up: background, first frame, first button image, over a grey desk."""
    desk = Image.new("RGB", (WIDTH + 40, HEIGHT + 40), (200, 200, 200))
    shown = picture.copy()
    mask = ImageChops.difference(frame, Image.new("RGB", frame.size, zd.MAGENTA)).convert("L").point(
        lambda v: 255 if v else 0)
    shown.paste(frame, ANIMATION_AT, mask)
    shown.paste(strip.crop((0, 0) + BUTTON_SIZE), BUTTON_AT)
    shape = ImageChops.difference(picture, Image.new("RGB", picture.size, zd.MAGENTA)).convert("L").point(
        lambda v: 255 if v else 0)
    desk.paste(shown, (20, 20), shape)
    return desk


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    picture = background()
    zd.save_bmp(picture, out / "background.bmp")
    strip = button_strip(picture)
    zd.save_bmp(strip, out / "button_strip.bmp")
    frames = busy_frames(picture)
    for index, frame in enumerate(frames):
        zd.save_bmp(frame, out / f"busy_{index}.bmp")
    zd.save_ico([emblem(48), emblem(32), emblem(16)], out / "updater.ico")
    if len(sys.argv) > 3 and sys.argv[2] == "--preview":
        preview(picture, frames[0], strip).save(sys.argv[3])


if __name__ == "__main__":
    main()
