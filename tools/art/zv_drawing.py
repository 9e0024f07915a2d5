"""Drawing helpers shared by the programs' picture scripts (Pillow and the Nanum fonts): the
kit's colours, fonts, gradients, hard-edged and smooth shapes, 24-bit BMP and icon output."""

import struct
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = Path("/usr/share/fonts/truetype/nanum")

NAVY = (22, 38, 74)
TEAL = (24, 120, 138)
WHITE = (255, 255, 255)
MAGENTA = (255, 0, 255)  # the key colour: shown as "see-through" by the programs


def font(name, size):
    path = FONT_DIR / name
    if not path.exists():
        raise SystemExit(f"font {path} is missing (Debian package fonts-nanum)")
    return ImageFont.truetype(str(path), size)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def gradient(size, start, end, x_weight=0.0):
    """An RGB picture blending start into end from the top (and, with x_weight, the left)."""
    width, height = size
    image = Image.new("RGB", size)
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            t = (x / max(width - 1, 1)) * x_weight + (y / max(height - 1, 1)) * (1 - x_weight)
            pixels[x, y] = mix(start, end, t)
    return image


def rounded_inside(x, y, width, height, radius):
    """Whether the centre of pixel (x, y) lies in a width x height rounded rectangle."""
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius ** 2


def hard_rounded_mask(size, radius):
    """An "L" mask of a rounded rectangle with no partial pixels: 255 inside, 0 outside."""
    width, height = size
    mask = Image.new("L", size, 0)
    pixels = mask.load()
    for y in range(height):
        for x in range(width):
            if rounded_inside(x, y, width, height, radius):
                pixels[x, y] = 255
    return mask


def mask_edge(mask):
    """The pixels of a hard mask that touch its outside (4-neighbourhood), as an "L" mask."""
    width, height = mask.size
    source = mask.load()
    edge = Image.new("L", mask.size, 0)
    out = edge.load()
    for y in range(height):
        for x in range(width):
            if not source[x, y]:
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx < width and 0 <= ny < height) or not source[nx, ny]:
                    out[x, y] = 255
                    break
    return edge


def supersampled(size, draw, factor=4):
    """An RGBA layer drawn by draw(ImageDraw, factor) at `factor` times the size and scaled
    down, for smooth edges."""
    big = Image.new("RGBA", (size[0] * factor, size[1] * factor), (0, 0, 0, 0))
    draw(ImageDraw.Draw(big), factor)
    return big.resize(size, Image.BOX)  # area average: exact on whole pixels, smooth on curves


def icon_tile(size, draw_symbol):
    """A program mark: a rounded navy-to-teal tile of size pixels with a symbol on it.
    draw_symbol(draw, g) draws on a 16-unit grid, g being one unit in the supersampled
    picture, so that at 16, 32 and 48 pixels every stroke falls on whole pixels."""
    unit = size / 16
    tile = gradient((size, size), NAVY, TEAL, x_weight=0.5).convert("RGBA")
    tile.alpha_composite(supersampled((size, size), lambda d, k: draw_symbol(d, unit * k), factor=8))
    corners = supersampled((size, size), lambda d, k: d.rounded_rectangle(
        (0, 0, size * k - 1, size * k - 1), radius=3.5 * unit * k, fill=(255, 255, 255, 255)), factor=8)
    tile.putalpha(corners.getchannel("A"))
    return tile


def text_size(draw, text, text_font):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=text_font)
    return right - left, bottom - top, left, top


def draw_text_centred(image, centre_x, top, text, text_font, fill, shadow=None):
    """Draws text with its ink box centred on centre_x and its ink top at `top`."""
    draw = ImageDraw.Draw(image)
    width, _, left, ink_top = text_size(draw, text, text_font)
    x = round(centre_x - width / 2 - left)
    y = top - ink_top
    if shadow is not None:
        draw.text((x + 1, y + 1), text, font=text_font, fill=shadow)
    draw.text((x, y), text, font=text_font, fill=fill)


def save_bmp(image, path):
    """A 24-bit bottom-up BMP, as the resource compiler and LoadImage expect."""
    image.convert("RGB").save(path, "BMP")


def _icon_entry(image):
    size = image.width
    rgba = image.convert("RGBA")
    pixels = rgba.load()
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixels[x, y]
            xor += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(size):
            if pixels[x, y][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def save_ico(images, path):
    """An icon file of 32-bit images with alpha, stored as bitmaps (not PNG) so that every
    Windows version reads them."""
    entries = [_icon_entry(image) for image in images]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for image, entry in zip(images, entries):
        side = image.width if image.width < 256 else 0
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    Path(path).write_bytes(out + b"".join(entries))
