"""The editor's minimap placeholders: the pictures a minimap tile shows for
a level that is not loaded (dark grey, hatched) and for a level without a
picture for its layer (purple, crossed)."""

import os

# Large enough to stay crisp on a 128-pixel tile, small in the content.
SIZE = 64


def _not_loaded():
    return [[(72, 72, 72, 255) if (x + y) % 16 < 2 else (48, 48, 48, 255) for x in range(SIZE)]
            for y in range(SIZE)]


def _bad():
    return [[(200, 64, 200, 255) if abs(x - y) < 2 or abs(x + y - SIZE + 1) < 2 else (96, 0, 96, 255)
             for x in range(SIZE)] for y in range(SIZE)]


def write_minimap_placeholders(root, write, png_rgba):
    folder = os.path.join(root, "EditorResources")
    write(os.path.join(folder, "NotLoadedMinimap.png"), png_rgba(SIZE, SIZE, _not_loaded()))
    write(os.path.join(folder, "BadMinimap.png"), png_rgba(SIZE, SIZE, _bad()))
