#!/usr/bin/env python3
"""Writes the terrain editor panel's button bitmaps
(content/EditorResources/wxres/*.bmp): 32 x 32 tiles, each a coloured square
with up to three letters in the toolbar's 3 x 5 pixel font drawn twice as
large. A button's active (or pressed) look is the same tile, lighter, in a
yellow frame. 24-bit Windows bitmaps, as the panel's toolkit reads them. The
output is deterministic and committed; run this after changing the table."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bitmaps import FONT as TOOLBAR_FONT  # noqa: E402

SIZE = 32
# Each font pixel is this many screen pixels across and down.
SCALE = 2

FONT = dict(TOOLBAR_FONT)
FONT.update({
    "D": ["110", "101", "101", "101", "110"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "K": ["101", "110", "100", "110", "101"],
    "Q": ["010", "101", "101", "110", "011"], "X": ["101", "101", "010", "101", "101"],
    "Y": ["101", "101", "010", "010", "010"], "Z": ["111", "001", "010", "100", "111"],
    "-": ["000", "000", "111", "000", "000"], "+": ["000", "010", "111", "010", "000"],
})

HEIGHT = (70, 130, 190)
PAINT = (70, 160, 80)
TEXTURE = (170, 90, 170)
SHAPE = (180, 140, 60)
QUAD = (60, 150, 160)
NONE = (120, 120, 120)

# file stem: (letters, colour, has an active look)
BITMAPS = {
    "TerrainEdit_AddRemoveSectors": ("AS", SHAPE, True),
    "TerrainEdit_None": ("--", NONE, True),
    "TerrainEdit_Paint": ("PT", PAINT, True),
    "TerrainEdit_VertexEdit": ("VE", HEIGHT, True),
    "TerrainEdit_Flatten": ("FL", HEIGHT, True),
    "TerrainEdit_Smooth": ("SM", HEIGHT, True),
    "TerrainEdit_Average": ("AV", HEIGHT, True),
    "TerrainEdit_Noise": ("NZ", HEIGHT, True),
    "TerrainEdit_Visibility": ("VI", PAINT, True),
    "TerrainEdit_TexPan": ("TP", TEXTURE, True),
    "TerrainEdit_TexRotate": ("TR", TEXTURE, True),
    "TerrainEdit_TexScale": ("TS", TEXTURE, True),
    "TerrainEdit_SplitX": ("SX", SHAPE, True),
    "TerrainEdit_SplitY": ("SY", SHAPE, True),
    "TerrainEdit_Merge": ("MG", SHAPE, True),
    "TerrainEdit_OrientationFlip": ("OF", SHAPE, True),
    "TerrainEdit_QuadSelect": ("QS", QUAD, True),
    "TerrainEdit_Speckle": ("SPK", PAINT, True),
    "TerrainEdit_Gradient": ("GR", HEIGHT, True),
    "ARV_QuadSel_Apply": ("AP", QUAD, False),
    "ARV_QuadSel_Show": ("SH", QUAD, False),
    "ARV_QuadSel_Save": ("SV", QUAD, False),
    "ARV_QuadSel_Load": ("LD", QUAD, False),
    "ARV_QuadSel_FlipX": ("FX", QUAD, False),
    "ARV_QuadSel_FlipZ": ("FZ", QUAD, False),
    "ARV_QuadSel_Copy": ("CP", QUAD, False),
    "ARV_QuadSel_Paste_Active": ("PS", QUAD, False),
    "ARV_QuadSel_Rotate": ("RT", QUAD, False),
    "ARV_QuadSel_Deselect": ("DS", QUAD, False),
    "TerrainTesselation_Increase": ("CV", QUAD, False),
    "TerrainEditor_ShiftLayerUp": ("OFS", QUAD, False),
}
# Stems whose second look is named "_Pressed" rather than "_Active".
PRESSED = {"TerrainEditor_ShiftLayerUp"}


def tile(letters, colour, active):
    frame = (240, 210, 40) if active else tuple(max(0, c - 60) for c in colour)
    fill = tuple(min(255, c + 50) for c in colour) if active else colour
    rows = [[(48, 48, 48)] * SIZE for _ in range(SIZE)]
    for y in range(1, SIZE - 1):
        for x in range(1, SIZE - 1):
            edge = x <= 2 or y <= 2 or x >= SIZE - 3 or y >= SIZE - 3
            rows[y][x] = frame if edge else fill
    glyph_width = 3 * SCALE
    gap = SCALE
    width = len(letters) * glyph_width + (len(letters) - 1) * gap
    left = (SIZE - width) // 2
    top = (SIZE - 5 * SCALE) // 2
    for index, letter in enumerate(letters):
        x0 = left + index * (glyph_width + gap)
        for gy, line in enumerate(FONT[letter]):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        rows[top + gy * SCALE + dy][x0 + gx * SCALE + dx] = (255, 255, 255)
    return rows


def bmp(rows):
    # Bottom-up rows of blue, green, red; each row padded to four bytes.
    stride = (len(rows[0]) * 3 + 3) // 4 * 4
    pixels = b"".join(
        bytes(channel for (r, g, b) in row for channel in (b, g, r)).ljust(stride, b"\x00") for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, len(rows[0]), len(rows), 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + pixels


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "EditorResources", "wxres")
    os.makedirs(root, exist_ok=True)
    for stem, (letters, colour, has_active) in sorted(BITMAPS.items()):
        looks = [("", False)]
        if has_active or stem in PRESSED:
            looks.append(("_Pressed" if stem in PRESSED else "_Active", True))
        for suffix, active in looks:
            with open(os.path.join(root, stem + suffix + ".bmp"), "wb") as out:
                out.write(bmp(tile(letters, colour, active)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
