#!/usr/bin/env python3
"""Draws the programs' icon from the editor's own glyph: the monster face of code page 437
(byte 02h, the Terminus Font's 8x16 bitmap, as the editor shows it) in yellow on the editor's
blue, in a square of 16x16 pixels, and writes it as the desktop's SVG, the usual PNG sizes (each
pixel a square block, as a text screen enlarges) and a Windows .ico.

usage: make_icons.py FONT.bdf OUT_DIR
(FONT.bdf: pcf2bdf of /usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz, xfonts-terminus.)
The files are committed; dist-check draws them again and compares, so they cannot drift.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "raster"))
from font_table import read_bdf  # noqa: E402  (the glyph table's reader of the same font)

FACE = 0x263B          # the glyph of byte 02h
BLUE = (0x00, 0x00, 0xAA)    # VGA colour 1, the editor's background
YELLOW = (0xFF, 0xFF, 0x55)  # VGA colour 14
SIDE = 16
PNG_SIZES = (16, 32, 48, 64, 128, 256)  # whole multiples of the 16 pixels: no blurred edge
ICO_SIZES = (16, 32, 48, 64, 256)


def icon_pixels(glyph_rows):
    """16 rows of 16 booleans: the 8x16 glyph in the middle of the square."""
    left = (SIDE - 8) // 2
    return [[bool(row & (0x80 >> (x - left))) if left <= x < left + 8 else False for x in range(SIDE)]
            for row in glyph_rows]


def svg(pixels):
    rects = "".join('<rect x="%d" y="%d" width="1" height="1"/>' % (x, y)
                    for y, row in enumerate(pixels) for x, on in enumerate(row) if on)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16" '
            'shape-rendering="crispEdges">\n'
            '<rect width="16" height="16" fill="#%02x%02x%02x"/>\n' % BLUE +
            '<g fill="#%02x%02x%02x">%s</g>\n' % (YELLOW + (rects,)) +
            '</svg>\n')


def png(pixels, size):
    scale = size / SIDE
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        row = pixels[int(y / scale)]
        for x in range(size):
            raw.extend(YELLOW if row[int(x / scale)] else BLUE)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico(images):
    """An .ico of PNG images (as Windows Vista and later read them), smallest first."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return header + entries + data


def main():
    font, out = sys.argv[1:3]
    pixels = icon_pixels(read_bdf(font)[FACE])
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "vesk-edit.svg"), "w", encoding="utf-8") as f:
        f.write(svg(pixels))
    for size in PNG_SIZES:
        with open(os.path.join(out, "vesk-edit-%d.png" % size), "wb") as f:
            f.write(png(pixels, size))
    with open(os.path.join(out, "vesk-edit.ico"), "wb") as f:
        f.write(ico([(size, png(pixels, size)) for size in ICO_SIZES]))


if __name__ == "__main__":
    main()
