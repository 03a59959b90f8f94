"""The static meshes of the sample world and their shapes: the boxes and
cylinders every mesh is built from, the rock, crate, tree and hut, the
meshes beings wear, the editor's cover node marker and its materials, and
the sky dome.
"""
import math
import os
import random

from formats import png_rgba, static_file, write

# --- Geometry ----------------------------------------------------------------


def box(center, size, bone=0):
    """The 24 vertices and 36 indices of a box: (positions, normals, uvs, joints, indices)."""
    cx, cy, cz = center
    sx, sy, sz = (s / 2.0 for s in size)
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (0, 0, -1), (1, 0, 0)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    positions, normals, uvs, joints, indices = [], [], [], [], []
    for normal, u, v in faces:
        base = len(positions)
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [normal[i] + u[i] * a + v[i] * b for i in range(3)]
            positions.append((cx + p[0] * sx, cy + p[1] * sy, cz + p[2] * sz))
            normals.append(normal)
            uvs.append(((a + 1) / 2.0, (b + 1) / 2.0))
            joints.append(bone)
        # Counter-clockwise seen from outside (glTF's front faces).
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, uvs, joints, indices


def cylinder(center, radius, height, sides=8, bone=0, taper=1.0):
    cx, cy, cz = center
    positions, normals, uvs, joints, indices = [], [], [], [], []
    for i in range(sides + 1):
        a = 2 * math.pi * i / sides
        x, z = math.cos(a), math.sin(a)
        for level, r in ((0, radius), (1, radius * taper)):
            positions.append((cx + x * r, cy + level * height, cz + z * r))
            normals.append((x, 0.0, z))
            uvs.append((i / sides, level))
            joints.append(bone)
    for i in range(sides):
        a, b, c, d = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        indices += [a, b, d, a, d, c]
    # Caps.
    for level, r, ny in ((0, radius, -1.0), (1, radius * taper, 1.0)):
        center_index = len(positions)
        positions.append((cx, cy + level * height, cz))
        normals.append((0.0, ny, 0.0))
        uvs.append((0.5, 0.5))
        joints.append(bone)
        ring = len(positions)
        for i in range(sides):
            a = 2 * math.pi * i / sides
            positions.append((cx + math.cos(a) * r, cy + level * height, cz + math.sin(a) * r))
            normals.append((0.0, ny, 0.0))
            uvs.append((0.5 + math.cos(a) / 2, 0.5 + math.sin(a) / 2))
            joints.append(bone)
        for i in range(sides):
            j = (i + 1) % sides
            if ny > 0:
                indices += [center_index, ring + j, ring + i]
            else:
                indices += [center_index, ring + i, ring + j]
    return positions, normals, uvs, joints, indices


def merge(parts):
    out = ([], [], [], [], [])
    for positions, normals, uvs, joints, indices in parts:
        base = len(out[0])
        out[0].extend(positions)
        out[1].extend(normals)
        out[2].extend(uvs)
        out[3].extend(joints)
        out[4].extend(i + base for i in indices)
    return out


# --- Meshes of the world ---------------------------------------------------


def rock_parts(seed):
    rng = random.Random(seed)
    parts = []
    for _ in range(3):
        w, h, d = rng.uniform(0.8, 1.6), rng.uniform(0.5, 1.2), rng.uniform(0.8, 1.6)
        parts.append(box((rng.uniform(-0.4, 0.4), h / 2, rng.uniform(-0.4, 0.4)), (w, h, d)))
    return parts


def rock_geometry(seed):
    return merge(rock_parts(seed))


def static_meshes(root, textures):
    folder = os.path.join(root, "Meshes", "Environment")
    write(os.path.join(folder, "Rock_A.glb"),
          static_file([(rock_geometry(1), 0)], [("Rock", (0.8, 0.8, 0.8, 1.0), textures["Rock"])], rock_parts(1)))
    write(os.path.join(folder, "Crate.glb"),
          static_file([(box((0.0, 0.5, 0.0), (1.0, 1.0, 1.0)), 0)], [("Wood", (1.0, 1.0, 1.0, 1.0), textures["Wood"])],
                      [box((0.0, 0.5, 0.0), (1.0, 1.0, 1.0))]))
    write(os.path.join(folder, "Tree.glb"),
          static_file([(cylinder((0.0, 0.0, 0.0), 0.25, 3.0, 8, 0, 0.7), 0),
                       (cylinder((0.0, 2.2, 0.0), 1.6, 3.5, 10, 0, 0.05), 1)],
                      [("Bark", (0.45, 0.3, 0.18, 1.0), textures["Wood"]), ("Leaves", (0.2, 0.55, 0.2, 1.0), None)]))
    write(os.path.join(folder, "Hut.glb"),
          static_file([(box((0.0, 1.5, 0.0), (5.0, 3.0, 4.0)), 0),
                       (cylinder((0.0, 3.0, 0.0), 3.6, 2.0, 4, 0, 0.05), 1),
                       (box((-2.51, 1.0, 0.0), (0.05, 2.0, 1.0)), 2)],
                      [("Walls", (0.9, 0.85, 0.75, 1.0), textures["Wood"]), ("Roof", (0.55, 0.2, 0.15, 1.0), None),
                       ("Door", (0.3, 0.2, 0.1, 1.0), None)]))


def being_meshes(root):
    """The static meshes beings wear: the sample drone, and the stand-in the
    appearance manager gives a being whose own look cannot be made
    (Gameplay.DebugUnknownAsset): a tall magenta block no content uses."""
    write(os.path.join(root, "Meshes", "Beings", "SampleDrone.glb"),
          static_file([(merge([box((0.0, 1.2, 0.0), (0.7, 0.25, 0.7))] +
                              [cylinder((x, 1.33, z), 0.2, 0.04, 10) for x in (-0.4, 0.4) for z in (-0.4, 0.4)]), 0),
                       (box((0.0, 1.05, 0.25), (0.2, 0.1, 0.15)), 1)],
                      [("Hull", (0.45, 0.5, 0.55, 1.0), None), ("Lens", (0.9, 0.3, 0.1, 1.0), None)]))
    write(os.path.join(root, "Gameplay", "DebugUnknownAsset.glb"),
          static_file([(box((0.0, 0.9, 0.0), (0.6, 1.8, 0.6)), 0)], [("Unknown", (1.0, 0.0, 1.0, 1.0), None)]))


# --- Cover node markers ----------------------------------------------------


def cover_mesh(root):
    """The editor's marker of a cover node: a slab one metre wide and high."""
    write(os.path.join(root, "ARV_Cover", "CoverNode.glb"),
          static_file([(box((0.0, 0.5, 0.0), (0.1, 1.0, 1.0)), 0)], [("Cover", (0.2, 0.6, 1.0, 1.0), None)]))


# The cover nodes' materials, "ARV_Cover.<height>_<quality>_<ownership>"
# (world/ARVCoverNodeComponent.h): the quality's colour, brighter for
# higher cover, striped for the nodes a mesh carries (L-True).
COVER_HEIGHTS = [("CH-Low", 0.6), ("CH-Mid", 0.75), ("CH-High", 0.9), ("CH-LOS", 1.0)]
COVER_QUALITIES = [("CQ-Good", (80, 200, 90)), ("CQ-Better", (230, 200, 60)), ("CQ-Best", (70, 140, 240)),
                   ("CQ-None", (150, 150, 150))]


def cover_materials(root):
    for height, light in COVER_HEIGHTS:
        for quality, colour in COVER_QUALITIES:
            for ownership in ("L-True", "L-False"):
                pixels = []
                for y in range(16):
                    row = []
                    for x in range(16):
                        stripe = ownership == "L-True" and (x + y) % 8 < 3
                        shade = light * (0.55 if stripe else 1.0)
                        row.append(tuple(int(c * shade) for c in colour) + (255,))
                    pixels.append(row)
                write(os.path.join(root, "ARV_Cover", "%s_%s_%s.png" % (height, quality, ownership)),
                      png_rgba(16, 16, pixels))


# --- The sky dome ----------------------------------------------------------

SKY_COLOR = (0.47, 0.64, 0.86)       # the sample map's SkyColor: what shows past the dome's edge
SKY_SCALE = 1000.0                   # the dome's draw scale: one metre in the file, 1 km in the world


def sky_dome(root):
    """A sphere of one metre, its normals outward, its texture a gradient from
    the horizon (the sky colour) to a deeper top. The dome is drawn unlit, in
    its own colours: the colour factor is the sky colour."""
    rings, sides = 12, 24
    positions, normals, uvs, indices = [], [], [], []
    for ring in range(rings + 1):
        elevation = math.pi / 2 - math.pi * ring / rings
        for side in range(sides + 1):
            azimuth = 2 * math.pi * side / sides
            n = (math.cos(elevation) * math.cos(azimuth), math.sin(elevation), math.cos(elevation) * math.sin(azimuth))
            positions.append(n)
            normals.append(n)
            uvs.append((side / sides, ring / rings))
    for ring in range(rings):
        for side in range(sides):
            a = ring * (sides + 1) + side
            b = a + sides + 1
            indices += [a, b, a + 1, a + 1, b, b + 1]
    # Top row first: 85% of the sky colour at the zenith, all of it from the
    # horizon down.
    rows = []
    for y in range(32):
        shade = 0.85 + 0.15 * min(1.0, y / 15.0)
        rows.append([(int(255 * shade),) * 3 + (255,)] * 4)
    factor = SKY_COLOR + (1.0,)
    write(os.path.join(root, "Meshes", "Sky", "SkyDome.glb"),
          static_file([((positions, normals, uvs, [0] * len(positions), indices), 0)],
                      [("Sky", factor, png_rgba(4, 32, rows))]))
