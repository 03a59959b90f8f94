#!/usr/bin/env python3
"""Writes the editor's toolbar bitmaps (content/EditorResources/Bitmaps/*.png):
16 x 16 tiles, each a coloured square with two letters in a 3 x 5 pixel font.
The output is deterministic and committed; run this after changing the table."""
import os
import struct
import sys
import zlib

# name: (letters, tile colour)
TOOLS = {
    "New": ("NW", (90, 140, 200)),
    "Open": ("OP", (90, 140, 200)),
    "Save": ("SV", (90, 140, 200)),
    "Undo": ("UN", (150, 150, 150)),
    "Translate": ("MV", (200, 120, 60)),
    "Rotate": ("RT", (200, 120, 60)),
    "Scale": ("SC", (200, 120, 60)),
    "ScaleNonUniform": ("SN", (200, 120, 60)),
    "ActorDontFollowTerrain": ("FT", (70, 160, 80)),
    "RandomRotateActor": ("RR", (170, 90, 170)),
    "RandomScaleActor": ("RS", (170, 90, 170)),
    "RandomSettings": ("R?", (170, 90, 170)),
    "SaveBigWorldChunks": ("BW", (60, 150, 160)),
    "OpenAvatarSetEditor": ("AV", (60, 150, 160)),
    "BuildGeometry": ("BG", (180, 160, 60)),
    "BuildLighting": ("BL", (180, 160, 60)),
    "BuildPaths": ("BP", (180, 160, 60)),
    "BuildCover": ("BC", (180, 160, 60)),
    "BuildAll": ("BA", (180, 160, 60)),
    # The avatar-set editor's add and remove buttons.
    "Arrow1_Right": (">>", (120, 120, 120)),
    "Arrow1_Left": ("<<", (120, 120, 120)),
}

FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "E": ["111", "100", "110", "100", "111"],
    "F": ["111", "100", "110", "100", "100"], "G": ["011", "100", "101", "101", "011"],
    "L": ["100", "100", "100", "100", "111"], "M": ["101", "111", "111", "101", "101"],
    "N": ["101", "111", "111", "111", "101"], "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "V": ["101", "101", "101", "101", "010"],
    "W": ["101", "101", "111", "111", "101"], "?": ["110", "001", "010", "000", "010"],
    ">": ["100", "010", "001", "010", "100"], "<": ["001", "010", "100", "010", "001"],
}


def tile(letters, colour):
    size = 16
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(1, size - 1):
        for x in range(1, size - 1):
            corner = (x in (1, size - 2)) and (y in (1, size - 2))
            if not corner:
                edge = x in (1, size - 2) or y in (1, size - 2)
                shade = tuple(max(0, c - 60) for c in colour) if edge else colour
                rows[y][x] = shade + (255,)
    for index, letter in enumerate(letters):
        glyph = FONT[letter]
        left = 3 + index * 6
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == "1":
                    # Each font pixel is two pixels wide.
                    rows[5 + gy][left + gx * 2] = (255, 255, 255, 255)
                    rows[5 + gy][left + gx * 2 + 1] = (255, 255, 255, 255)
    return rows


def png(rows):
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "EditorResources", "Bitmaps")
    os.makedirs(root, exist_ok=True)
    for name, (letters, colour) in sorted(TOOLS.items()):
        with open(os.path.join(root, name + ".png"), "wb") as out:
            out.write(png(tile(letters, colour)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
