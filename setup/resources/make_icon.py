#!/usr/bin/env python3
"""Draws the program icon (a folder with a printer in front of it) and writes it as kova.ico.

The icon holds images of 64, 48, 32 and 16 pixels over the standard 16-colour palette, as the dialog
and the shell load them from icon group 104 at 200 %, 150 % and 100 % display scale. The 32 and 16
pixel images are bitmaps with 4 bits per pixel and a transparency mask; the 64 and 48 pixel ones
are drawn alike, a line of the 32 pixel drawing as wide as the scale makes it, and stored as PNG
images of 4 bits a pixel over the same palette, which Windows Vista and later read in icons (as
bitmaps they would take ten times the room).
Usage: make_icon.py [OUTPUT.ico]   (default: kova.ico next to this script)
"""
import os
import struct
import sys
import zlib

# The standard 16-colour palette as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, OLIVE, NAVY, SILVER, GREY, LIME, YELLOW, WHITE = 0, 3, 4, 7, 8, 10, 11, 15


class Canvas:
    """A square of palette indices; None marks a transparent pixel. Drawn in the coordinates of a
    square `grid` pixels wide, each grid pixel `size / grid` pixels; lines and edges are as many
    whole pixels thick as that scale holds."""

    def __init__(self, size, grid=None):
        self.size = size
        self.scale = size / (grid or size)
        self.line = max(1, int(self.scale))
        self.pixels = [[None] * size for _ in range(size)]

    def at(self, position):
        return int(position * self.scale)

    def paint(self, left, top, right, bottom, colour):
        """Paints the pixels of the rectangle with inclusive corners."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.pixels[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        """Fills the grid rectangle with inclusive corners."""
        self.paint(self.at(left), self.at(top), self.at(right + 1) - 1, self.at(bottom + 1) - 1, colour)

    def box(self, left, top, right, bottom, inside, edge):
        outer = (self.at(left), self.at(top), self.at(right + 1) - 1, self.at(bottom + 1) - 1)
        self.paint(*outer, edge)
        if right - left >= 2 and bottom - top >= 2:
            line = self.line
            self.paint(outer[0] + line, outer[1] + line, outer[2] - line, outer[3] - line, inside)

    def hline(self, left, right, y, colour):
        self.paint(self.at(left), self.at(y), self.at(right + 1) - 1, self.at(y) + self.line - 1, colour)


def draw_large(size=32):
    c = Canvas(size, 32)
    # Folder: tab, back, front flap with a darker lower edge for depth.
    c.box(1, 3, 10, 6, YELLOW, OLIVE)
    c.box(1, 5, 21, 24, YELLOW, OLIVE)
    c.hline(2, 20, 9, OLIVE)
    # Sheet of paper rising out of the printer, with lines of print.
    c.box(13, 8, 25, 19, WHITE, BLACK)
    for y in (10, 12, 14, 16):
        c.hline(15, 23, y, NAVY)
    # Printer body, its top shelf and the paper slot.
    c.box(8, 17, 30, 29, SILVER, BLACK)
    c.hline(9, 29, 18, WHITE)
    c.box(11, 15, 27, 18, SILVER, BLACK)
    c.hline(12, 26, 17, GREY)
    c.box(11, 24, 27, 26, GREY, BLACK)
    c.hline(9, 29, 28, GREY)
    # Power light.
    c.fill(26, 20, 27, 21, LIME)
    return c


def draw_small():
    c = Canvas(16)
    c.box(0, 1, 5, 3, YELLOW, OLIVE)
    c.box(0, 2, 10, 12, YELLOW, OLIVE)
    c.box(6, 2, 13, 9, WHITE, BLACK)
    c.hline(8, 11, 4, NAVY)
    c.hline(8, 11, 6, NAVY)
    c.box(3, 8, 15, 15, SILVER, BLACK)
    c.hline(4, 14, 9, WHITE)
    c.box(5, 12, 13, 14, GREY, BLACK)
    c.fill(13, 10, 13, 10, LIME)
    return c


def encode_image(canvas):
    """One icon image: header, palette, colour bits and transparency mask, rows bottom-up."""
    size = canvas.size
    colour_bits = bytearray()
    mask_bits = bytearray()
    colour_stride = (size * 4 + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    for row in reversed(canvas.pixels):
        colour_row = bytearray(colour_stride)
        mask_row = bytearray(mask_stride)
        for x, index in enumerate(row):
            if index is None:
                mask_row[x // 8] |= 0x80 >> (x % 8)
                index = BLACK
            colour_row[x // 2] |= index << (4 if x % 2 == 0 else 0)
        colour_bits += colour_row
        mask_bits += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(colour_bits) + len(mask_bits),
                         0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", blue, green, red, 0) for red, green, blue in PALETTE)
    return header + palette + colour_bits + mask_bits


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(canvas):
    """One icon image as a PNG of 4 bits a pixel over the same palette, in which a colour the
    drawing does not use stands for the transparent pixels."""
    size = canvas.size
    used = {index for row in canvas.pixels for index in row}
    transparent = min(set(range(len(PALETTE))) - used)
    rows = b""
    for row in canvas.pixels:
        indices = [transparent if index is None else index for index in row]
        rows += b"\0" + bytes(indices[x] << 4 | indices[x + 1] for x in range(0, size, 2))
    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(colour) for colour in PALETTE)
    alpha = bytes(0 if index == transparent else 255 for index in range(transparent + 1))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"PLTE", palette) +
            png_chunk(b"tRNS", alpha) + png_chunk(b"IDAT", zlib.compress(rows, 9)) + png_chunk(b"IEND", b""))


def encode_icon(canvases):
    images = [encode_png(canvas) if canvas.size > 32 else encode_image(canvas) for canvas in canvases]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for canvas, image in zip(canvases, images):
        entries += struct.pack("<BBBBHHII", canvas.size, canvas.size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "kova.ico")
    with open(output, "wb") as file:
        file.write(encode_icon([draw_large(64), draw_large(48), draw_large(), draw_small()]))


if __name__ == "__main__":
    main()
