#!/usr/bin/env python3
"""Draws the Korvelle icon and writes every icon file derived from it.

Python 3 standard library only. The output is deterministic: running the script
twice gives byte-identical files.

    python3 icons/generate.py

writes, next to this script, the PNGs 16x16.png ... 256x256.png and
128x128@2x.png, icon.ico, icon.icns, and ../context/default_window_icon_rgba.inc.

The design: a bold geometric "K" on a white background. The stem and the upper
arm are deep blue; the lower leg, a teal accent, runs out from under the arm.
Every pixel is opaque and the margins keep the corner pixels pure white.
"""

import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent

WHITE = (255, 255, 255)
DEEP_BLUE = (12, 59, 94)
TEAL = (0, 140, 149)

# Letter geometry in units of the icon's side.
TOP, BOTTOM = 0.125, 0.875
STEM_LEFT, STEM_RIGHT = 0.19, 0.39
ARM_FROM, ARM_TO = (0.39, 0.60), (0.77, 0.10)  # centreline of the upper arm
LEG_FROM, LEG_TO = (0.48, 0.47), (0.71, 0.90)  # centreline of the lower leg
STROKE = 0.19  # thickness of arm and leg, measured across the stroke

PNG_FILES = [
    ("16x16.png", 16),
    ("24x24.png", 24),
    ("32x32.png", 32),
    ("48x48.png", 48),
    ("64x64.png", 64),
    ("128x128.png", 128),
    ("128x128@2x.png", 256),
    ("256x256.png", 256),
]
ICO_ORDER = [32, 16, 24, 48, 64, 256]
ICNS_TYPES = [(b"ic07", 128), (b"ic08", 256), (b"ic09", 512)]


def _band(origin, target, size):
    """Returns (point -> signed distance across the stroke, normal) for an infinite band."""
    ox, oy = origin[0] * size, origin[1] * size
    dx, dy = target[0] * size - ox, target[1] * size - oy
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length, dx / length
    return lambda x, y: (x - ox) * nx + (y - oy) * ny


def _snap(value, size):
    """Puts horizontal and vertical edges on whole pixels so small sizes stay crisp."""
    return float(round(value * size))


def render(size):
    """Returns the icon at size x size as bytes, RGBA, rows top down."""
    top, bottom = _snap(TOP, size), _snap(BOTTOM, size)
    stem_left, stem_right = _snap(STEM_LEFT, size), _snap(STEM_RIGHT, size)
    half = STROKE * size / 2.0
    arm = _band(ARM_FROM, ARM_TO, size)
    leg = _band(LEG_FROM, LEG_TO, size)

    def layer(x, y):
        """0 for background, 1 for stem and upper arm, 2 for the lower leg."""
        if y < top or y > bottom or x < stem_left:
            return 0
        if x <= stem_right:
            return 1
        across_arm = arm(x, y)
        if abs(across_arm) <= half:
            return 1
        # The leg starts under the arm: only on the lower right side of the arm's centreline.
        if abs(leg(x, y)) <= half and across_arm > 0:
            return 2
        return 0

    samples = 8 if size <= 64 else 4  # sub-samples per pixel side
    total = samples * samples
    colours = (WHITE, DEEP_BLUE, TEAL)
    out = bytearray()
    for py in range(size):
        for px in range(size):
            counts = [0, 0, 0]
            for sy in range(samples):
                y = py + (sy + 0.5) / samples
                for sx in range(samples):
                    counts[layer(px + (sx + 0.5) / samples, y)] += 1
            for channel in range(3):
                weighted = sum(c * colour[channel] for c, colour in zip(counts, colours))
                out.append((weighted + total // 2) // total)
            out.append(255)
    return bytes(out)


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(row, previous):
    """Picks, per row, the filter whose output has the smallest sum of |signed byte|."""
    bpp = 4
    candidates = []
    for kind in range(5):
        out = bytearray([kind])
        for i, value in enumerate(row):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            predictor = (0, left, up, (left + up) // 2, _paeth(left, up, up_left))[kind]
            out.append((value - predictor) & 0xFF)
        cost = sum(b if b < 128 else 256 - b for b in out[1:])
        candidates.append((cost, kind, bytes(out)))
    return min(candidates)[2]  # ties go to the lowest filter type


def encode_png(size, rgba):
    stride = size * 4
    raw = bytearray()
    previous = bytes(stride)
    for y in range(size):
        row = rgba[y * stride:(y + 1) * stride]
        raw += _filter_row(row, previous)
        previous = row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def encode_ico(pngs):
    """pngs: list of (size, png bytes) in directory order."""
    directory = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    for size, png in pngs:
        side = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return directory + b"".join(png for _, png in pngs)


def encode_icns(elements):
    """elements: list of (four-character type, png bytes)."""
    body = b"".join(kind + struct.pack(">I", 8 + len(png)) + png for kind, png in elements)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def c_initializer(rgba):
    lines = ["// Generated by icons/generate.py from icons/32x32.png: 32 x 32 RGBA, rows top down; do not edit."]
    for i in range(0, len(rgba), 16):
        lines.append(", ".join("0x%02x" % b for b in rgba[i:i + 16]) + ",")
    return ("\n".join(lines) + "\n").encode("ascii")


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    images = {}
    pngs = {}
    for size in sorted({s for _, s in PNG_FILES} | {s for _, s in ICNS_TYPES}):
        images[size] = render(size)
        pngs[size] = encode_png(size, images[size])
    for name, size in PNG_FILES:
        write(HERE / name, pngs[size])
    write(HERE / "icon.ico", encode_ico([(size, pngs[size]) for size in ICO_ORDER]))
    write(HERE / "icon.icns", encode_icns([(kind, pngs[size]) for kind, size in ICNS_TYPES]))
    write(ROOT / "context" / "default_window_icon_rgba.inc", c_initializer(images[32]))


if __name__ == "__main__":
    main()
