#!/usr/bin/env python3
"""Writes the sample world content under content/: the body parts of the
character-creation choices (skinned glTF binaries with one skeleton, weights
and the animations idle, walk, run, jump and attack), a whole body per body
set, the static meshes of the sample world, their textures, the terrain's
16-bit height map and the sample maps.

The output is committed; run this again after changing it:
    python3 tools/samplecontent/generate.py [content-folder]

The modules beside this one each write one kind of content: formats.py
(the PNG and glTF writers and the map text values every module shares),
meshes.py (the static meshes and the sky dome), bodies.py (the character
bodies, their animations and gear), maps.py (the sample world's maps and
their streaming levels), ring_prefabs.py (the ring gates), effects.py
(particles, impact scripts, the ring's matinee and the music), frontend.py
(the character screens' map), chunked.py (the editor's chunked world) and
editor_placeholders.py (the editor's minimap placeholders). This script
makes the shared textures and calls them in an order the later ones rely
on: ring_prefabs.py edits the maps that maps.py has written.

Every name in the sample content (places, beings, abilities, items) is
invented for this project and taken from no existing game, film, book or
series.

Only the standard library is used. The files are deterministic: the same
script writes the same bytes.
"""
import math
import os
import sys

import effects
import ring_prefabs
from bodies import anim_trees, characters, combat_vest, stun_pistol
from formats import noise_texture, png_gray16, png_rgba, static_file, vector, write
from maps import (RINGSIDE_TERRAIN_SIZE, TERRAIN_SIZE, cover_map, entry_map, login_script_objects,
                  minimap_levels, ringside_heights, ringside_map, sample_map, terrain_height, terrain_heights,
                  world_level)
from meshes import being_meshes, cover_materials, cover_mesh, sky_dome, static_meshes


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    root = os.path.normpath(root)
    textures = {
        "Grass": noise_texture(11, (70, 128, 52), 18),
        "Rock": noise_texture(12, (128, 124, 118), 22),
        "Wood": noise_texture(13, (140, 98, 60), 14, stripes=True),
        "Cloth": noise_texture(14, (230, 230, 230), 10, stripes=True),
    }
    for name, data in textures.items():
        write(os.path.join(root, "Textures", "Terrain" if name == "Grass" else "World", name + ".png"), data)
    # The sprite of particle systems: a soft white disc.
    disc = [[(255, 255, 255, max(0, min(255, int(255 * (1 - math.hypot(x - 15.5, y - 15.5) / 16)))))
             for x in range(32)] for y in range(32)]
    write(os.path.join(root, "Particles", "Sprites", "Glow.png"), png_rgba(32, 32, disc))
    characters(root, textures["Cloth"])
    combat_vest(root, textures["Cloth"])
    anim_trees(root)
    stun_pistol(root)
    static_meshes(root, textures)
    being_meshes(root)
    cover_mesh(root)
    cover_materials(root)
    sky_dome(root)
    origin, samples = terrain_heights()
    write(os.path.join(root, "Maps", "Sample", "Heights.png"), png_gray16(TERRAIN_SIZE, TERRAIN_SIZE, samples))
    write(os.path.join(root, "Maps", "Sample.umap"), sample_map(origin).encode())
    write(os.path.join(root, "Maps", "Sample_World.umap"), world_level().encode())
    write(os.path.join(root, "Maps", "Entry.umap"), entry_map().encode())
    write(os.path.join(root, "Maps", "Ringside", "Heights.png"),
          png_gray16(RINGSIDE_TERRAIN_SIZE, RINGSIDE_TERRAIN_SIZE, ringside_heights()[1]))
    write(os.path.join(root, "Maps", "Ringside.umap"), ringside_map().encode())
    write(os.path.join(root, "Maps", "Sample_Cover.umap"), cover_map().encode())
    minimap_levels(root)
    ring_prefabs.place_rings(root, static_file, write, textures["Rock"], terrain_height)
    effects.write_effects(root, static_file, write)
    __import__("frontend").write_frontend(root, write, vector, login_script_objects())
    __import__("chunked").write_chunked_sample(root, write, png_gray16, vector)
    __import__("editor_placeholders").write_minimap_placeholders(root, write, png_rgba)


if __name__ == "__main__":
    main()
