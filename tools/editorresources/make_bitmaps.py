#!/usr/bin/env python3
"""Writes the editor's toolbar bitmaps (content/EditorResources/Bitmaps/*.png):
16 x 16 tiles, each a coloured square with a white picture of what the tool
does; the tile's colour is its group's. FONT, a 3 x 5 pixel font, is the
terrain panel's (make_terrain_bitmaps.py).
The output is deterministic and committed; run this after changing the table."""
import os
import struct
import sys
import zlib

# name: (picture, tile colour). A picture is up to 12 x 12 pixels drawn in
# white ("#") on the tile, so that each tool shows what it does.
NEW = """
..######....
..#....##...
..#....#.#..
..#....####.
..#.......#.
..#.......#.
..#.......#.
..#.......#.
..#.......#.
..#########.
"""
OPEN = """
.####.......
#....#######
#..........#
#..#########
#.#........#
#.#.......#.
##.......#..
#########...
"""
SAVE = """
###########.
#.#.....#.##
#.#.....#..#
#.#######..#
#..........#
#.########.#
#.#......#.#
#.#......#.#
############
"""
UNDO = """
...#........
..##........
.#########..
..##......#.
...#.......#
...........#
...........#
..........#.
......####..
"""
TRANSLATE = """
.....##.....
....####....
.....##.....
..#..##..#..
.##..##..##.
############
############
.##..##..##.
..#..##..#..
.....##.....
....####....
.....##.....
"""
ROTATE = """
..#####.....
.#.....#....
#.......#...
#........#..
#........#..
#......#####
#.......###.
.#.......#..
..#.........
...####.....
"""
SCALE = """
.......#####
........####
.......#####
......###..#
.....###....
######......
#....#......
#....#......
#....#......
######......
"""
SCALE_NON_UNIFORM = """
..#......#..
.##......##.
############
.##......##.
..#......#..
............
.##########.
.#........#.
.#........#.
.##########.
"""
DONT_FOLLOW_TERRAIN = """
....####....
....####....
....####....
....####....
............
............
...##.......
..#..#...##.
.#....#.#..#
#......#....
"""
DICE = """
############
#..........#
#.##....##.#
#.##....##.#
#..........#
#....##....#
#....##....#
#..........#
#.##....##.#
#.##....##.#
#..........#
############
"""
# The random tools: the turn or the scale with a die's pips beside it.
PIPS = """
.........#.#
............
.........#.#
"""
PIPS_LEFT = """
#.#.........
............
#.#.........
"""
CHUNKS = """
###.###.###.
###.###.###.
###.###.###.
............
###.###.###.
###.###.###.
###.###.###.
............
###.###.###.
###.###.###.
###.###.###.
"""
AVATAR = """
....####....
....####....
....####....
.....##.....
..########..
.#..####..#.
.#..####..#.
....####....
....#..#....
....#..#....
...##..##...
"""
GEOMETRY = """
...#########
..#.......##
.#.......#.#
#########..#
#.......#..#
#.......#..#
#.......#..#
#.......#.#.
#.......##..
#########...
"""
LIGHTING = """
....####....
...#....#...
..#......#..
..#......#..
..#......#..
...#....#...
....#..#....
....####....
....####....
.....##.....
"""
PATHS = """
##..........
##..........
..#.........
...#........
....##......
....##......
......#.....
.......#....
........##..
........##..
"""
COVER = """
############
#...#...#..#
############
#.#...#...##
############
#...#...#..#
############
"""
BUILD_ALL = """
.#######....
########....
.#######....
....##......
....##......
....##......
....##......
....##......
....##......
"""
RIGHT = """
......#.....
......##....
###########.
......##....
......#.....
"""
LEFT = """
.....#......
....##......
.###########
....##......
.....#......
"""


def overlay(*pictures):
    """The pictures drawn one over the other."""
    rows = [list(line.ljust(12, ".")) for line in pictures[0].strip("\n").split("\n")]
    for picture in pictures[1:]:
        for y, line in enumerate(picture.strip("\n").split("\n")):
            for x, bit in enumerate(line):
                if bit == "#":
                    rows[y][x] = "#"
    return "\n".join("".join(row) for row in rows)


FILE = (90, 140, 200)
TRANSFORM = (200, 120, 60)
RANDOM = (170, 90, 170)
WORLD = (60, 150, 160)
BUILD = (180, 160, 60)

TOOLS = {
    "New": (NEW, FILE),
    "Open": (OPEN, FILE),
    "Save": (SAVE, FILE),
    "Undo": (UNDO, (150, 150, 150)),
    "Translate": (TRANSLATE, TRANSFORM),
    "Rotate": (ROTATE, TRANSFORM),
    "Scale": (SCALE, TRANSFORM),
    "ScaleNonUniform": (SCALE_NON_UNIFORM, TRANSFORM),
    "ActorDontFollowTerrain": (DONT_FOLLOW_TERRAIN, (70, 160, 80)),
    "RandomRotateActor": (overlay(ROTATE, PIPS), RANDOM),
    "RandomScaleActor": (overlay(SCALE, PIPS_LEFT), RANDOM),
    "RandomSettings": (DICE, RANDOM),
    "SaveBigWorldChunks": (CHUNKS, WORLD),
    "OpenAvatarSetEditor": (AVATAR, WORLD),
    "BuildGeometry": (GEOMETRY, BUILD),
    "BuildLighting": (LIGHTING, BUILD),
    "BuildPaths": (PATHS, BUILD),
    "BuildCover": (COVER, BUILD),
    "BuildAll": (BUILD_ALL, BUILD),
    # The avatar-set editor's add and remove buttons.
    "Arrow1_Right": (RIGHT, (120, 120, 120)),
    "Arrow1_Left": (LEFT, (120, 120, 120)),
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


def tile(picture, colour):
    size = 16
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(1, size - 1):
        for x in range(1, size - 1):
            corner = (x in (1, size - 2)) and (y in (1, size - 2))
            if not corner:
                edge = x in (1, size - 2) or y in (1, size - 2)
                shade = tuple(max(0, c - 60) for c in colour) if edge else colour
                rows[y][x] = shade + (255,)
    lines = picture.strip("\n").split("\n")
    if len(lines) > 12 or any(len(line) > 12 for line in lines):
        raise ValueError("a picture is at most 12 x 12 pixels")
    # Centred on the tile.
    top = 2 + (12 - len(lines)) // 2
    for y, line in enumerate(lines):
        for x, bit in enumerate(line):
            if bit == "#":
                rows[top + y][2 + x] = (255, 255, 255, 255)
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
    for name, (picture, colour) in sorted(TOOLS.items()):
        with open(os.path.join(root, name + ".png"), "wb") as out:
            out.write(png(tile(picture, colour)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
