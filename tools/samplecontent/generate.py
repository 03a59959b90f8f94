#!/usr/bin/env python3
"""Writes the sample world content under content/: the body parts of the
character-creation choices (skinned glTF binaries with one skeleton, weights
and the animations idle, walk, run, jump and attack), a whole body per body
set, the static meshes of the sample world, their textures, the terrain's
16-bit height map and the sample maps.

The output is committed; run this again after changing it:
    python3 tools/samplecontent/generate.py [content-folder]

Every name in the sample content (places, beings, abilities, items) is
invented for this project and taken from no existing game, film, book or
series.

Only the standard library is used. The files are deterministic: the same
script writes the same bytes.
"""
import json
import math
import os
import random
import struct
import sys
import zlib

import effects
import ring_prefabs

# --- PNG -------------------------------------------------------------------


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_rgba(width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def png_gray16(width, height, samples):
    raw = b"".join(b"\x00" + b"".join(struct.pack(">H", s) for s in samples[y * width:(y + 1) * width])
                   for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 16, 0, 0, 0, 0)
    # Linear samples (gamma 1.0): heights, not light.
    gama = png_chunk(b"gAMA", struct.pack(">I", 100000))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + gama +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def noise_texture(seed, base, spread, size=64, stripes=False):
    rng = random.Random(seed)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            n = rng.uniform(-spread, spread)
            if stripes:
                n += spread * math.sin(y * 0.8)
            row.append(tuple(max(0, min(255, int(c + n))) for c in base) + (255,))
        rows.append(row)
    return png_rgba(size, size, rows)


# --- glTF binary writer ------------------------------------------------------


class Gltf:
    def __init__(self):
        self.json = {"asset": {"version": "2.0", "generator": "ARV sample content"},
                     "scenes": [{"nodes": []}], "scene": 0, "nodes": [], "meshes": [],
                     "accessors": [], "bufferViews": [], "buffers": [], "materials": []}
        self.bin = bytearray()

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        entry = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            entry["target"] = target
        self.bin.extend(data)
        self.json["bufferViews"].append(entry)
        return len(self.json["bufferViews"]) - 1

    def accessor(self, fmt, kind, component, values, target=None, minmax=False):
        flat = [c for v in values for c in (v if isinstance(v, (tuple, list)) else (v,))]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        entry = {"bufferView": self.view(data, target), "componentType": component, "count": len(values),
                 "type": kind}
        if minmax:
            rows = [v if isinstance(v, (tuple, list)) else (v,) for v in values]
            # The bounds of the values as stored (float32), as a reader checks them.
            stored = struct.unpack("<%d%s" % (len(flat), fmt), data)
            width = len(rows[0])
            entry["min"] = [min(stored[j * width + i] for j in range(len(rows))) for i in range(width)]
            entry["max"] = [max(stored[j * width + i] for j in range(len(rows))) for i in range(width)]
        self.json["accessors"].append(entry)
        return len(self.json["accessors"]) - 1

    def material(self, name, color, image_png=None):
        material = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0.0}}
        if image_png is not None:
            self.json.setdefault("images", []).append({"bufferView": self.view(image_png), "mimeType": "image/png"})
            self.json.setdefault("textures", []).append({"source": len(self.json["images"]) - 1})
            material["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.json["textures"]) - 1}
        self.json["materials"].append(material)
        return len(self.json["materials"]) - 1

    def node(self, entry, root=True):
        self.json["nodes"].append(entry)
        index = len(self.json["nodes"]) - 1
        if root:
            self.json["scenes"][0]["nodes"].append(index)
        return index

    def bytes(self):
        self.json["buffers"] = [{"byteLength": len(self.bin)}]
        if not self.json["materials"]:
            del self.json["materials"]
        text = json.dumps(self.json, separators=(",", ":"), sort_keys=True).encode()
        while len(text) % 4:
            text += b" "
        binary = bytes(self.bin)
        while len(binary) % 4:
            binary += b"\x00"
        total = 12 + 8 + len(text) + 8 + len(binary)
        return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text +
                struct.pack("<I4s", len(binary), b"BIN\x00") + binary)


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


# --- The skeleton and its animations ----------------------------------------

# Name, parent, head position in metres (the character faces -X, up +Y).
BONES = [
    ("Root", None, (0.0, 0.0, 0.0)),
    ("Pelvis", "Root", (0.0, 0.95, 0.0)),
    ("Spine", "Pelvis", (0.0, 1.15, 0.0)),
    ("Neck", "Spine", (0.0, 1.5, 0.0)),
    ("Head", "Neck", (0.0, 1.6, 0.0)),
    ("UpperArm_L", "Spine", (0.0, 1.45, 0.22)),
    ("LowerArm_L", "UpperArm_L", (0.0, 1.15, 0.24)),
    ("Hand_L", "LowerArm_L", (0.0, 0.88, 0.25)),
    ("UpperArm_R", "Spine", (0.0, 1.45, -0.22)),
    ("LowerArm_R", "UpperArm_R", (0.0, 1.15, -0.24)),
    ("Hand_R", "LowerArm_R", (0.0, 0.88, -0.25)),
    ("Thigh_L", "Pelvis", (0.0, 0.92, 0.1)),
    ("Calf_L", "Thigh_L", (0.0, 0.5, 0.1)),
    ("Foot_L", "Calf_L", (0.0, 0.08, 0.1)),
    ("Thigh_R", "Pelvis", (0.0, 0.92, -0.1)),
    ("Calf_R", "Thigh_R", (0.0, 0.5, -0.1)),
    ("Foot_R", "Calf_R", (0.0, 0.08, -0.1)),
]
BONE_INDEX = {name: i for i, (name, _, _) in enumerate(BONES)}
# Sockets: name, bone, offset from the bone's head (metres).
SOCKETS = [("Top", "Head", (0.0, 0.32, 0.0)), ("BeingName", "Head", (0.0, 0.45, 0.0)),
           ("Origin", "Root", (0.0, 0.0, 0.0)), ("WeaponHand_R", "Hand_R", (0.0, -0.08, 0.0)),
           ("WeaponHand_L", "Hand_L", (0.0, -0.08, 0.0)), ("Chest", "Spine", (-0.15, 0.2, 0.0)),
           ("Face", "Head", (-0.3, 0.12, 0.0))]
# Sockets turned from their bone: the face's looks out of the face (-X), a
# quarter turn about the up axis from the engine's forward, which is this
# file's +Z. The portrait camera stands along it, a head's depth further
# out, and looks back through it at the face: a bust.
SOCKET_ROTATIONS = {"Face": [0.0, -math.sqrt(0.5), 0.0, math.sqrt(0.5)]}


def quat_z(angle):
    """Rotation about the character's left-right axis (glTF Z): the swing of legs and arms."""
    return (0.0, 0.0, math.sin(angle / 2), math.cos(angle / 2))


def quat_x(angle):
    return (math.sin(angle / 2), 0.0, 0.0, math.cos(angle / 2))


def swing(times, amplitude, phase=0.0, offset=0.0):
    return [quat_z(offset + amplitude * math.sin(2 * math.pi * t / times[-1] + phase)) for t in times]


def animations():
    """name -> (times, {bone: {"rotation": [...], "translation": [...]}})."""
    result = {}
    for name, length, legs, arms, bob, lean in (("idle", 2.0, 0.0, 0.05, 0.01, 0.0),
                                                ("walk", 1.0, 0.45, 0.35, 0.03, 0.0),
                                                ("run", 0.6, 0.8, 0.7, 0.06, 0.2)):
        times = [length * i / 8 for i in range(9)]
        tracks = {
            "Thigh_L": {"rotation": swing(times, legs)},
            "Thigh_R": {"rotation": swing(times, legs, math.pi)},
            "Calf_L": {"rotation": swing(times, legs * 0.6, -math.pi / 2, legs * 0.6)},
            "Calf_R": {"rotation": swing(times, legs * 0.6, math.pi / 2, legs * 0.6)},
            "UpperArm_L": {"rotation": swing(times, arms, math.pi)},
            "UpperArm_R": {"rotation": swing(times, arms)},
            "Spine": {"rotation": [quat_z(-lean) for _ in times]},
            "Pelvis": {"translation": [(0.0, 0.95 + bob * math.cos(4 * math.pi * t / length), 0.0) for t in times]},
        }
        result[name] = (times, tracks)
    # Jump: crouch, push off, arms up, land.
    times = [0.0, 0.15, 0.3, 0.55, 0.8]
    crouch = [0.0, 0.5, -0.2, 0.3, 0.0]
    result["jump"] = (times, {
        "Pelvis": {"translation": [(0.0, 0.95 - 0.25 * max(c, 0.0), 0.0) for c in crouch]},
        "Thigh_L": {"rotation": [quat_z(-c) for c in crouch]},
        "Thigh_R": {"rotation": [quat_z(-c) for c in crouch]},
        "Calf_L": {"rotation": [quat_z(2 * max(c, 0.0)) for c in crouch]},
        "Calf_R": {"rotation": [quat_z(2 * max(c, 0.0)) for c in crouch]},
        "UpperArm_L": {"rotation": [quat_x(-2.2 * max(-c, 0.0) * 5) for c in crouch]},
        "UpperArm_R": {"rotation": [quat_x(2.2 * max(-c, 0.0) * 5) for c in crouch]},
    })
    # The jump's take-off: a quick crouch before the pawn leaves the ground
    # (the body set's jump node plays it; its end makes the jump).
    times = [0.0, 0.12, 0.25]
    crouch = [0.0, 0.5, 0.3]
    result["jump_start"] = (times, {
        "Pelvis": {"translation": [(0.0, 0.95 - 0.25 * c, 0.0) for c in crouch]},
        "Thigh_L": {"rotation": [quat_z(-c) for c in crouch]},
        "Thigh_R": {"rotation": [quat_z(-c) for c in crouch]},
        "Calf_L": {"rotation": [quat_z(2 * c) for c in crouch]},
        "Calf_R": {"rotation": [quat_z(2 * c) for c in crouch]},
    })
    # Attack: the right arm swings up and forward.
    times = [0.0, 0.2, 0.35, 0.7]
    result["attack"] = (times, {
        "UpperArm_R": {"rotation": [quat_z(a) for a in (0.0, 2.4, -0.9, 0.0)]},
        "LowerArm_R": {"rotation": [quat_z(a) for a in (0.0, 0.8, 0.1, 0.0)]},
        "Spine": {"rotation": [quat_x(a) for a in (0.0, 0.2, -0.25, 0.0)]},
    })
    result.update(tree_animations())
    result.update(death_animation())
    result.update(armed_animations())
    return result


def armed_animations():
    """The stun pistol's stance (drawn, then held out) and the drone's wave."""
    result = {}
    # The right arm comes up from the side and holds the pistol out in front.
    times = [0.0, 0.2, 0.4]
    result["pistol_draw"] = (times, {
        "UpperArm_R": {"rotation": [quat_z(a) for a in (0.0, 0.9, 1.45)]},
        "LowerArm_R": {"rotation": [quat_z(a) for a in (0.0, 0.3, 0.1)]},
    })
    times = [0.0, 1.0]
    result["pistol_aim"] = (times, {
        "UpperArm_R": {"rotation": [quat_z(1.45) for _ in times]},
        "LowerArm_R": {"rotation": [quat_z(0.1) for _ in times]},
    })
    # The greeting: the left arm raised, the forearm swinging twice.
    times = [1.2 * i / 8 for i in range(9)]
    result["wave"] = (times, {
        "UpperArm_L": {"rotation": [quat_x(-2.6) for _ in times]},
        "LowerArm_L": {"rotation": [quat_x(0.45 * math.sin(4 * math.pi * t / 1.2)) for t in times]},
    })
    return result


def death_animation():
    """A fallen being: the knees give, the body goes over backward and lies
    on the ground; the pose of its last key is held."""
    times = [0.0, 0.25, 0.55, 0.8]
    over = [0.0, 0.35, 1.2, 1.5]       # the body's turn onto its back, radians
    height = [0.95, 0.7, 0.3, 0.14]    # the pelvis above the ground, metres
    knees = [0.0, 0.6, 0.3, 0.1]
    return {"death": (times, {
        "Pelvis": {"translation": [(0.0, h, 0.0) for h in height], "rotation": [quat_z(a) for a in over]},
        "Thigh_L": {"rotation": [quat_z(-k) for k in knees]},
        "Thigh_R": {"rotation": [quat_z(-k * 0.8) for k in knees]},
        "Calf_L": {"rotation": [quat_z(2 * k) for k in knees]},
        "Calf_R": {"rotation": [quat_z(1.6 * k) for k in knees]},
        "UpperArm_L": {"rotation": [quat_x(-0.6 * a / 1.5) for a in over]},
        "UpperArm_R": {"rotation": [quat_x(0.6 * a / 1.5) for a in over]},
    })}


# --- What the animation trees need besides the basic set --------------------

# Playback hints the engine reads from an animation's extras: the distance
# one play at rate 1 covers (engine units; the scale-by-speed node divides by
# it) and the animation's priority on a sequence player.
ANIMATION_EXTRAS = {
    "walk": {"SpeedReference": 200.0},
    "run": {"SpeedReference": 360.0},
    "walk_back": {"SpeedReference": 150.0},
    "strafe_left": {"SpeedReference": 150.0},
    "strafe_right": {"SpeedReference": 150.0},
    "crouch_walk": {"SpeedReference": 150.0},
    "attack": {"AnimPriority": 5},
}


def tree_animations():
    """Backward and sideways steps, crouching, turning steps and the fall."""
    result = {}
    length = 1.0
    times = [length * i / 8 for i in range(9)]
    # Walking backward: the walk's swing run the other way.
    result["walk_back"] = (times, {
        "Thigh_L": {"rotation": swing(times, -0.35)},
        "Thigh_R": {"rotation": swing(times, -0.35, math.pi)},
        "Calf_L": {"rotation": swing(times, -0.2, math.pi / 2, 0.25)},
        "Calf_R": {"rotation": swing(times, -0.2, -math.pi / 2, 0.25)},
        "UpperArm_L": {"rotation": swing(times, 0.2)},
        "UpperArm_R": {"rotation": swing(times, 0.2, math.pi)},
    })
    # Side steps: the legs open and close about the forward axis.
    for name, sign in (("strafe_left", 1.0), ("strafe_right", -1.0)):
        result[name] = (times, {
            "Thigh_L": {"rotation": [quat_x(sign * 0.25 * max(0.0, math.sin(2 * math.pi * t / length))) for t in times]},
            "Thigh_R": {"rotation": [quat_x(sign * 0.25 * max(0.0, -math.sin(2 * math.pi * t / length))) for t in times]},
            "Pelvis": {"translation": [(0.0, 0.95 + 0.02 * math.cos(4 * math.pi * t / length), 0.0) for t in times]},
        })
    # Crouching: the pelvis low, thighs forward, calves back.
    def crouched(legs):
        return {
            "Pelvis": {"translation": [(0.0, 0.62, 0.0) for _ in times]},
            "Thigh_L": {"rotation": swing(times, legs, 0.0, -1.1)},
            "Thigh_R": {"rotation": swing(times, legs, math.pi, -1.1)},
            "Calf_L": {"rotation": [quat_z(1.9) for _ in times]},
            "Calf_R": {"rotation": [quat_z(1.9) for _ in times]},
            "Spine": {"rotation": [quat_z(-0.35) for _ in times]},
        }
    result["crouch_idle"] = (times, crouched(0.0))
    result["crouch_walk"] = (times, crouched(0.3))
    # Turning steps: one foot, then the other, lifted in half a second.
    step = [0.5 * i / 8 for i in range(9)]
    lift = [max(0.0, math.sin(2 * math.pi * t / 0.5)) for t in step]
    drop = [max(0.0, -math.sin(2 * math.pi * t / 0.5)) for t in step]
    for name, first, second in (("turn_left", lift, drop), ("turn_right", drop, lift)):
        result[name] = (step, {
            "Thigh_L": {"rotation": [quat_z(-0.5 * v) for v in first]},
            "Calf_L": {"rotation": [quat_z(0.9 * v) for v in first]},
            "Thigh_R": {"rotation": [quat_z(-0.5 * v) for v in second]},
            "Calf_R": {"rotation": [quat_z(0.9 * v) for v in second]},
        })
    # Falling: arms out and up, knees bent a little.
    fall = [0.5 * i / 4 for i in range(5)]
    result["fall"] = (fall, {
        "UpperArm_L": {"rotation": [quat_x(-1.2 - 0.1 * math.sin(2 * math.pi * t / 0.5)) for t in fall]},
        "UpperArm_R": {"rotation": [quat_x(1.2 + 0.1 * math.sin(2 * math.pi * t / 0.5)) for t in fall]},
        "Thigh_L": {"rotation": [quat_z(-0.3) for _ in fall]},
        "Thigh_R": {"rotation": [quat_z(-0.2) for _ in fall]},
        "Calf_L": {"rotation": [quat_z(0.5) for _ in fall]},
        "Calf_R": {"rotation": [quat_z(0.4) for _ in fall]},
    })
    return result


def add_skeleton(gltf):
    """The joint nodes (and socket nodes); returns the node index of each bone."""
    nodes = {}
    for name, parent, head in BONES:
        parent_head = BONES[BONE_INDEX[parent]][2] if parent else (0.0, 0.0, 0.0)
        local = tuple(h - p for h, p in zip(head, parent_head))
        nodes[name] = gltf.node({"name": name, "translation": list(local)}, root=parent is None)
    for name, parent, _ in BONES:
        if parent:
            gltf.json["nodes"][nodes[parent]].setdefault("children", []).append(nodes[name])
    for name, bone, offset in SOCKETS:
        placement = {"name": "Socket_" + name, "translation": list(offset)}
        if name in SOCKET_ROTATIONS:
            placement["rotation"] = SOCKET_ROTATIONS[name]
        socket = gltf.node(placement, root=False)
        gltf.json["nodes"][nodes[bone]].setdefault("children", []).append(socket)
    return nodes


def skinned_primitive(gltf, geometry, material):
    """One primitive of a skinned mesh, each vertex on one bone."""
    positions, normals, uvs, bones, indices = geometry
    return {
        "attributes": {
            "POSITION": gltf.accessor("f", "VEC3", 5126, positions, 34962, minmax=True),
            "NORMAL": gltf.accessor("f", "VEC3", 5126, normals, 34962),
            "TEXCOORD_0": gltf.accessor("f", "VEC2", 5126, uvs, 34962),
            "JOINTS_0": gltf.accessor("B", "VEC4", 5121, [(b, 0, 0, 0) for b in bones], 34962),
            "WEIGHTS_0": gltf.accessor("f", "VEC4", 5126, [(1.0, 0.0, 0.0, 0.0) for _ in bones], 34962),
        },
        "indices": gltf.accessor("H", "SCALAR", 5123, indices, 34963),
        "material": material,
    }


def skinned_file(pieces, materials):
    """pieces: list of (geometry, material index); materials: (name, colour, png)."""
    gltf = Gltf()
    nodes = add_skeleton(gltf)
    joints = [nodes[name] for name, _, _ in BONES]
    # Bind pose = the nodes' pose: inverse bind matrices translate by -head.
    inverse = []
    for _, _, head in BONES:
        inverse.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -head[0], -head[1], -head[2], 1))
    skin = {"joints": joints, "inverseBindMatrices": gltf.accessor("f", "MAT4", 5126, inverse), "skeleton": joints[0]}
    gltf.json["skins"] = [skin]
    for name, colour, png in materials:
        gltf.material(name, colour, png)
    primitives = [skinned_primitive(gltf, geometry, material) for geometry, material in pieces]
    gltf.json["meshes"].append({"name": "Body", "primitives": primitives})
    gltf.node({"name": "BodyMesh", "mesh": 0, "skin": 0})
    animation_list = []
    for name, (times, tracks) in animations().items():
        samplers, channels = [], []
        # An animation's key times carry their bounds (glTF requires them).
        time_accessor = gltf.accessor("f", "SCALAR", 5126, times, minmax=True)
        for bone, paths in sorted(tracks.items()):
            for path, values in sorted(paths.items()):
                kind = "VEC4" if path == "rotation" else "VEC3"
                samplers.append({"input": time_accessor, "output": gltf.accessor("f", kind, 5126, values),
                                 "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1, "target": {"node": nodes[bone], "path": path}})
        animation_list.append({"name": name, "samplers": samplers, "channels": channels,
                               **({"extras": ANIMATION_EXTRAS[name]} if name in ANIMATION_EXTRAS else {})})
    gltf.json["animations"] = animation_list
    return gltf.bytes()


def part_geometry(part, variant, scale):
    """The boxes of one body part, in metres, each bound to its bone."""
    s = scale
    B = BONE_INDEX
    if part == "Head":
        if variant == "A":
            return merge([box((0.0, 1.72 * s, 0.0), (0.24 * s, 0.26 * s, 0.22 * s), B["Head"]),
                          box((-0.12 * s, 1.7 * s, 0.0), (0.04 * s, 0.05 * s, 0.05 * s), B["Head"])])
        return merge([cylinder((0.0, 1.6 * s, 0.0), 0.13 * s, 0.28 * s, 10, B["Head"], 0.8),
                      box((-0.13 * s, 1.72 * s, 0.0), (0.03 * s, 0.04 * s, 0.14 * s), B["Head"])])
    if part == "Torso":
        width = 0.4 if variant == "A" else 0.46
        return merge([box((0.0, 1.28 * s, 0.0), (0.24 * s, 0.44 * s, width * s), B["Spine"]),
                      box((0.0, 1.53 * s, 0.0), (0.1 * s, 0.08 * s, 0.1 * s), B["Neck"]),
                      box((0.0, 1.3 * s, 0.23 * s), (0.1 * s, 0.3 * s, 0.1 * s), B["UpperArm_L"]),
                      box((0.0, 1.02 * s, 0.245 * s), (0.08 * s, 0.26 * s, 0.08 * s), B["LowerArm_L"]),
                      box((0.0, 1.3 * s, -0.23 * s), (0.1 * s, 0.3 * s, 0.1 * s), B["UpperArm_R"]),
                      box((0.0, 1.02 * s, -0.245 * s), (0.08 * s, 0.26 * s, 0.08 * s), B["LowerArm_R"])])
    if part == "Legs":
        width = 0.13 if variant == "A" else 0.16
        return merge([box((0.0, 0.95 * s, 0.0), (0.22 * s, 0.14 * s, 0.34 * s), B["Pelvis"]),
                      box((0.0, 0.71 * s, 0.1 * s), (width * s, 0.42 * s, width * s), B["Thigh_L"]),
                      box((0.0, 0.29 * s, 0.1 * s), (0.11 * s, 0.42 * s, 0.11 * s), B["Calf_L"]),
                      box((-0.05 * s, 0.04 * s, 0.1 * s), (0.24 * s, 0.08 * s, 0.11 * s), B["Foot_L"]),
                      box((0.0, 0.71 * s, -0.1 * s), (width * s, 0.42 * s, width * s), B["Thigh_R"]),
                      box((0.0, 0.29 * s, -0.1 * s), (0.11 * s, 0.42 * s, 0.11 * s), B["Calf_R"]),
                      box((-0.05 * s, 0.04 * s, -0.1 * s), (0.24 * s, 0.08 * s, 0.11 * s), B["Foot_R"])])
    size = 0.09 if variant == "A" else 0.11
    return merge([box((0.0, 0.82 * s, 0.25 * s), (size * s, 0.12 * s, 0.05 * s), B["Hand_L"]),
                  box((0.0, 0.82 * s, -0.25 * s), (size * s, 0.12 * s, 0.05 * s), B["Hand_R"])])


BODY_SETS = {
    # Body set: (scale, skin colour, cloth colours A and B).
    "HumanMale": (1.0, (0.86, 0.67, 0.52, 1.0), ((0.25, 0.35, 0.6, 1.0), (0.55, 0.22, 0.18, 1.0))),
    "HumanFemale": (0.94, (0.93, 0.76, 0.64, 1.0), ((0.45, 0.25, 0.55, 1.0), (0.2, 0.5, 0.35, 1.0))),
}
PARTS = ["Head", "Torso", "Legs", "Hands"]
SKIN_PARTS = ("Head", "Hands")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data)


def characters(root, cloth_png):
    for body_set, (scale, skin, cloths) in sorted(BODY_SETS.items()):
        folder = os.path.join(root, "Characters", body_set)
        whole = []
        for part in PARTS:
            for variant, cloth in zip("AB", cloths):
                colour = skin if part in SKIN_PARTS else cloth
                geometry = part_geometry(part, variant, scale)
                materials = [(part + variant, colour, None if part in SKIN_PARTS else cloth_png)]
                write(os.path.join(folder, part + variant + ".glb"), skinned_file([(geometry, 0)], materials))
                if variant == "A":
                    whole.append((geometry, len(whole), (part + variant, colour,
                                                         None if part in SKIN_PARTS else cloth_png)))
        # The whole body at the first choices: the body set's reference mesh.
        write(os.path.join(folder, "Body.glb"),
              skinned_file([(g, i) for g, i, _ in whole], [m for _, _, m in whole]))


# The Combat Vest (item 1003) worn over the torso: a wider, padded torso in
# olive, one mesh per body set (Characters.Gear.CombatVest names both).
VEST_COLOUR = (0.36, 0.42, 0.22, 1.0)


def combat_vest(root, cloth_png):
    B = BONE_INDEX
    for body_set, (scale, _, _) in sorted(BODY_SETS.items()):
        s = scale
        geometry = merge([part_geometry("Torso", "B", scale),
                          box((0.0, 1.3 * s, 0.0), (0.3 * s, 0.36 * s, 0.5 * s), B["Spine"]),
                          box((0.0, 1.5 * s, 0.2 * s), (0.16 * s, 0.06 * s, 0.16 * s), B["UpperArm_L"]),
                          box((0.0, 1.5 * s, -0.2 * s), (0.16 * s, 0.06 * s, 0.16 * s), B["UpperArm_R"])])
        write(os.path.join(root, "Characters", body_set, "CombatVest.glb"),
              skinned_file([(geometry, 0)], [("CombatVest", VEST_COLOUR, cloth_png)]))


BODY_ANIM_TREE = """AnimTree 1
# The sample body's animation tree: idle, walk and run by speed and
# direction, crouching, jumping and falling, turning in place, aiming at the
# target, named one-off animations and the weapon recoil.
Node Root Engine.AnimTree
  Child Body Rotator
  Child TakeOff JumpTakeOff 0
# The jump's take-off plays here, unseen, until its end makes the jump.
Node JumpTakeOff Engine.AnimNodeSequence
  AnimSeqName jump_start
Node Rotator ARVGame.ARVAnim_TurnInPlace_Rotator
  Child Input Aim
Node Aim ARVGame.ARVAnim_AimOffset
  Profile Spine:3000:1500 Head:4000:2500
  MaxAimAngle 90
  AimSpeed 8
  Child Input ScriptBlend
# Level scripts play on the sequence list "Scripted" and blend it in.
Node ScriptBlend Engine.AnimNodeBlend
  Child Normal Controller
  Child Scripted Scripted
Node Scripted ARVGame.ARVAnim_SequenceListPlayer
Node Controller ARVGame.ARVAnimController
  Child Base Physics
  Child Primary Primary
  Child Secondary Secondary
Node Primary Engine.AnimNodeSequence
Node Secondary Engine.AnimNodeSequence
Node Physics ARVGame.ARVAnim_BlendByPhysics
  PhysicsChild 0 0 1 0 0 0 0 0 0 0 0 0
  FallDelay 0.05
  DefaultBlendTime 0.15
  Child Ground Posture
  Child Air Falling
Node Falling ARVGame.ARVAnim_BlendByFalling
  DefaultBlendTime 0.1
  Child Up JumpUp
  Child Down FallDown
  Child PreLand FallPreLand
  Child Land JumpLand
Node JumpUp Engine.AnimNodeSequence
  AnimSeqName jump
Node FallDown Engine.AnimNodeSequence
  AnimSeqName fall
  bLooping true
Node FallPreLand Engine.AnimNodeSequence
  AnimSeqName fall
  bLooping true
Node JumpLand Engine.AnimNodeSequence
  AnimSeqName idle
  bLooping true
Node Posture ARVGame.ARVAnim_BlendByPosture
  DefaultBlendTime 0.25
  Child Standing Speed
  Child Crouched CrouchSpeed
Node Speed ARVGame.ARVAnim_BlendBySpeed2D
  Constraints 0 10 350
  BlendUpTime 0.2
  BlendDownTime 0.25
  Child Idle Turn
  Child Walk WalkDirection
  Child Run RunDirection
# Standing still the feet stay planted while the pawn turns, until a step.
Node Turn ARVGame.ARVAnim_TurnInPlace
  Turns 12000:TurnRight -12000:TurnLeft
  TurnTolerance 2000
  TurnBlendTime 0.15
  Child Base Armed
  Child Turning TurnPlayer
# Standing, a pawn with a pistol (weapon stance 2) holds it out; drawing it
# plays when its stance turns from melee (4) to pistol.
Node Armed ARVGame.ARVAnim_BlendByWeapon
  DefaultBlendTime 0.2
  Child Other Idle
  Child Pistol PistolStance
Node PistolStance ARVGame.ARVAnim_TransitionByStance
  AnimSeqName pistol_aim
  StanceTransitions 0:0:4:0:0:2:pistol_draw
Node TurnPlayer ARVGame.ARVAnim_TurnInPlace_Player
  TurnAnims TurnRight:turn_right TurnLeft:turn_left
Node Idle Engine.AnimNodeSequence
  AnimSeqName idle
  bPlaying true
  bLooping true
Node WalkDirection ARVGame.ARVAnim_BlendByDirection
  bSwapSidesBackward true
  Child Forward WalkScale
  Child Backward WalkBack
  Child Right WalkRight
  Child Left WalkLeft
Node WalkScale ARVGame.ARVAnim_ScaleBySpeed
  Child Input Walk
Node Walk Engine.AnimNodeSequence
  AnimSeqName walk
  bPlaying true
  bLooping true
Node WalkBack Engine.AnimNodeSequence
  AnimSeqName walk_back
  bPlaying true
  bLooping true
Node WalkRight Engine.AnimNodeSequence
  AnimSeqName strafe_right
  bPlaying true
  bLooping true
Node WalkLeft Engine.AnimNodeSequence
  AnimSeqName strafe_left
  bPlaying true
  bLooping true
Node RunDirection ARVGame.ARVAnim_BlendByDirection
  bSwapSidesBackward true
  Child Forward RunScale
  Child Backward RunBack
  Child Right RunRight
  Child Left RunLeft
Node RunScale ARVGame.ARVAnim_ScaleBySpeed
  Child Input Run
Node Run Engine.AnimNodeSequence
  AnimSeqName run
  bPlaying true
  bLooping true
Node RunBack Engine.AnimNodeSequence
  AnimSeqName walk_back
  Rate 1.6
  bPlaying true
  bLooping true
Node RunRight Engine.AnimNodeSequence
  AnimSeqName strafe_right
  Rate 1.6
  bPlaying true
  bLooping true
Node RunLeft Engine.AnimNodeSequence
  AnimSeqName strafe_left
  Rate 1.6
  bPlaying true
  bLooping true
Node CrouchSpeed ARVGame.ARVAnim_BlendBySpeed2D
  Constraints 0 10
  Child Idle CrouchIdle
  Child Walk CrouchWalkScale
Node CrouchIdle Engine.AnimNodeSequence
  AnimSeqName crouch_idle
  bPlaying true
  bLooping true
Node CrouchWalkScale ARVGame.ARVAnim_ScaleBySpeed
  Child Input CrouchWalk
Node CrouchWalk Engine.AnimNodeSequence
  AnimSeqName crouch_walk
  bPlaying true
  bLooping true
Control Recoil ARVGame.ARVSkelControlWeaponRecoil
  ControlStrength 0
  StrengthTarget 0
  AimAngle 45
  TranslationCurve 0 0 0 0 0 0 0 0 0 -4 0 0 0.05 0.1
  RotationCurve 600 0 0 40 0 0 0 0 0 0 0 0 0.02 0.1
Bone Hand_R Recoil
"""


# The stun pistol held in the right hand (Characters.Gear.StunPistol): a mesh
# of its own with a two-bone skeleton (the grip and the emitter, which
# pushes forward and back while charged), its animations and its small tree.
PISTOL_BONES = [("Grip", None, (0.0, 0.0, 0.0)), ("Emitter", "Grip", (-0.16, 0.02, 0.0))]
PISTOL_COLOUR = (0.2, 0.22, 0.26, 1.0)
PISTOL_TREE = """AnimTree 1
# The stun pistol: idle, or charged (level scripts blend \"Charge\" in).
Node Root Engine.AnimTree
  Child Body Charge
Node Charge Engine.AnimNodeBlend
  Child Idle PistolIdle
  Child Charged PistolCharged
Node PistolIdle Engine.AnimNodeSequence
  AnimSeqName idle
  bPlaying true
  bLooping true
Node PistolCharged Engine.AnimNodeSequence
  AnimSeqName charge
  bPlaying true
  bLooping true
"""


def stun_pistol(root):
    gltf = Gltf()
    nodes = {}
    for name, parent, head in PISTOL_BONES:
        parent_head = PISTOL_BONES[[b[0] for b in PISTOL_BONES].index(parent)][2] if parent else (0.0, 0.0, 0.0)
        local = [h - p for h, p in zip(head, parent_head)]
        nodes[name] = gltf.node({"name": name, "translation": local}, root=parent is None)
    gltf.json["nodes"][nodes["Grip"]]["children"] = [nodes["Emitter"]]
    joints = [nodes[name] for name, _, _ in PISTOL_BONES]
    inverse = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -h[0], -h[1], -h[2], 1) for _, _, h in PISTOL_BONES]
    gltf.json["skins"] = [{"joints": joints, "inverseBindMatrices": gltf.accessor("f", "MAT4", 5126, inverse),
                           "skeleton": joints[0]}]
    gltf.material("StunPistol", PISTOL_COLOUR)
    # A grip down the hand and a barrel forward (as the body: facing -X, up +Y).
    geometry = merge([box((0.0, -0.04, 0.0), (0.04, 0.1, 0.03), 0), box((-0.08, 0.02, 0.0), (0.18, 0.05, 0.04), 0),
                      box((-0.17, 0.02, 0.0), (0.03, 0.06, 0.06), 1)])
    primitive = skinned_primitive(gltf, geometry, 0)
    gltf.json["meshes"].append({"name": "StunPistol", "primitives": [primitive]})
    gltf.node({"name": "StunPistolMesh", "mesh": 0, "skin": 0})
    animation_list = []
    rest = PISTOL_BONES[1][2]
    forward = (rest[0] - 0.03, rest[1], rest[2])
    for name, times, places in (("idle", [0.0, 1.0], [rest, rest]),
                                ("charge", [0.0, 0.25, 0.5], [rest, forward, rest])):
        sampler = {"input": gltf.accessor("f", "SCALAR", 5126, times, minmax=True),
                   "output": gltf.accessor("f", "VEC3", 5126, places), "interpolation": "LINEAR"}
        animation_list.append({"name": name, "samplers": [sampler],
                               "channels": [{"sampler": 0,
                                             "target": {"node": nodes["Emitter"], "path": "translation"}}]})
    gltf.json["animations"] = animation_list
    write(os.path.join(root, "Characters", "Gear", "StunPistol.glb"), gltf.bytes())
    write(os.path.join(root, "Characters", "Gear", "StunPistol.animtree"), PISTOL_TREE.encode())


def anim_trees(root):
    """The animation tree beside each body set's reference mesh."""
    for body_set in sorted(BODY_SETS):
        write(os.path.join(root, "Characters", body_set, "Body.animtree"), BODY_ANIM_TREE.encode())


def collision_hulls(gltf, hulls):
    """Convex collision hulls of a static mesh, one "UCX_<n>" mesh each: what
    the world export gives the server to collide with; never drawn."""
    for number, (positions, _, _, _, indices) in enumerate(hulls):
        primitive = {"attributes": {"POSITION": gltf.accessor("f", "VEC3", 5126, positions, 34962, minmax=True)},
                     "indices": gltf.accessor("H", "SCALAR", 5123, indices, 34963)}
        name = "UCX_%d" % number
        gltf.node({"name": name, "mesh": len(gltf.json["meshes"])})
        gltf.json["meshes"].append({"name": name, "primitives": [primitive]})


def static_file(pieces, materials, hulls=()):
    gltf = Gltf()
    for name, colour, png in materials:
        gltf.material(name, colour, png)
    primitives = []
    for (positions, normals, uvs, _, indices), material in pieces:
        primitives.append({
            "attributes": {
                "POSITION": gltf.accessor("f", "VEC3", 5126, positions, 34962, minmax=True),
                "NORMAL": gltf.accessor("f", "VEC3", 5126, normals, 34962),
                "TEXCOORD_0": gltf.accessor("f", "VEC2", 5126, uvs, 34962),
            },
            "indices": gltf.accessor("H", "SCALAR", 5123, indices, 34963),
            "material": material,
        })
    gltf.json["meshes"].append({"name": "Mesh", "primitives": primitives})
    gltf.node({"name": "Mesh", "mesh": 0})
    collision_hulls(gltf, hulls)
    return gltf.bytes()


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


# --- Terrain and maps --------------------------------------------------------

TERRAIN_SIZE = 129       # samples a side
TERRAIN_CELL = 256.0     # engine units between samples
TERRAIN_SCALE_Z = 4.0    # DrawScale3D.Z: one sample step is 4/128 engine units
FLAT_RADIUS = 6000.0     # engine units around the origin kept at height 0 (the beings walk there)


def terrain_height(wx, wy):
    """The hills' height (engine units) at engine (x, y), flat near the origin."""
    distance = math.hypot(wx, wy)
    rise = max(0.0, min(1.0, (distance - FLAT_RADIUS) / 6000.0))
    return 450 * rise * (0.6 + 0.4 * math.sin(wx / 1900.0) * math.cos(wy / 2300.0)) + 60 * rise * math.sin(
        wx / 700.0 + wy / 900.0)


def terrain_heights():
    """Samples and a function giving the engine height at (x, y)."""
    origin = -TERRAIN_CELL * (TERRAIN_SIZE - 1) / 2
    samples = []
    heights = {}
    for y in range(TERRAIN_SIZE):
        for x in range(TERRAIN_SIZE):
            wx, wy = origin + x * TERRAIN_CELL, origin + y * TERRAIN_CELL
            sample = int(round(32768 + terrain_height(wx, wy) * 128 / TERRAIN_SCALE_Z))
            samples.append(max(0, min(65535, sample)))
            heights[(x, y)] = (samples[-1] - 32768) / 128.0 * TERRAIN_SCALE_Z
    return origin, samples


def fmt(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def vector(x, y, z):
    return "(X=%s,Y=%s,Z=%s)" % (fmt(x), fmt(y), fmt(z))


def ambient_sounds():
    # A stream that plays by the rock near the spawn places.
    return ["Begin Actor Class=Engine.AmbientSoundARV Name=AmbientSound_Stream",
            "  Location=" + vector(900, 400, 50),
            "  SoundEventName=Game/Ambient/Stream",
            "End Actor"]


SAMPLE_PLACEMENTS = [("Hut_1", "Hut", (1800, -1400, 0), 4000, 100), ("Hut_2", "Hut", (2600, 900, 0), -9000, 100),
                     ("Tree_1", "Tree", (-900, 1600, 0), 0, 100), ("Tree_2", "Tree", (-1700, -600, 0), 0, 110),
                     ("Tree_3", "Tree", (400, 2600, 0), 0, 90), ("Tree_4", "Tree", (3400, -300, 0), 0, 120),
                     ("Rock_1", "Rock_A", (-400, -1900, 0), 12000, 100),
                     ("Rock_2", "Rock_A", (900, 400, 0), 3000, 60),
                     ("Crate_1", "Crate", (1200, -900, 0), 2000, 100),
                     ("Crate_2", "Crate", (1250, -780, 0), 9000, 80)]


def sample_map(origin):
    lines = ["ARVMap 1",
             "# The sample world: a plain in the hills, a few huts, trees and rocks, spawn places.",
             "# The sky and the regions stand in a level of their own: their classes are the game's.",
             "Begin StreamingLevel",
             "  Package=Maps/Sample_World",
             "End StreamingLevel",
             "Begin Actor Class=Engine.WorldInfo Name=WorldInfo",
             "  SunRotation=(Pitch=-9000,Yaw=6000,Roll=0)",
             "  SkyColor=(R=0.47,G=0.64,B=0.86,A=1)",
             "  KillZ=" + fmt(KILL_Z),
             "End Actor"] + terrain_actor(origin, "Maps.Sample.Heights", "Textures.Terrain.Grass")
    for name, mesh, (x, y, z), yaw, scale in SAMPLE_PLACEMENTS:
        lines += ["Begin Actor Class=Engine.StaticMeshActor Name=" + name,
                  "  Location=" + vector(x, y, z)]
        if yaw:
            lines.append("  Rotation=(Pitch=0,Yaw=%d,Roll=0)" % yaw)
        if scale != 100:
            lines.append("  DrawScale=" + fmt(scale / 100.0))
        lines += ["  StaticMesh=Meshes.Environment." + mesh, "End Actor"]
    for name, (x, y), yaw in (("PlayerStart_1", (500, 500), 0), ("PlayerStart_2", (-500, 300), 16384)):
        lines += ["Begin Actor Class=Engine.PlayerStart Name=" + name, "  Location=" + vector(x, y, 100)]
        if yaw:
            lines.append("  Rotation=(Pitch=0,Yaw=%d,Roll=0)" % yaw)
        lines.append("End Actor")
    lines += cover_level_reference()
    lines += minimap_level_references()
    lines += ambient_sounds()
    return "\n".join(lines + sample_level_script()) + "\n"


def sample_level_script():
    # "PersistentLevel.DroneGreeting", which the local server's region plays
    # through its cooked event sequence (kind 5000): the being that plays it
    # (the event's source) plays its attack once, whatever the play's view, then waves. "Greeted" is
    # the one it greets: the play's primary target, or what the server names.
    return [
        "Begin Sequence Name=Main_Sequence",
        "  Begin Object Class=Engine.Sequence Name=DroneGreeting",
        "    Begin Object Class=Engine.SeqEvent_EntitySpawn Name=Greeting",
        "      Output=\"Out\"",
        "      Output=\"Seen by its target\"",
        "      Output=\"Seen by all\"",
        "      Link=(Output=0,Op=Salute,Input=0)",
        "      Link=(Output=1,Op=Salute,Input=0)",
        "      Link=(Output=2,Op=Salute,Input=0)",
        "      Link=(Output=0,Op=Kick,Input=0)",
        "      Link=(Output=1,Op=Kick,Input=0)",
        "      Link=(Output=2,Op=Kick,Input=0)",
        "      VarLink=\"Source\"",
        "      Var=(Link=0,Var=Greeter)",
        "      VarLink=\"Primary Target\"",
        "      Var=(Link=1,Var=Greeted)",
        "    End Object",
        "    Begin Object Class=Engine.SeqAct_PlayOneShot Name=Salute",
        "      AnimName=attack",
        "      NodeName=Scripted",
        "      bSearchTree=True",
        "      Blend=(NodeName=ScriptBlend,bSearchTree=True,StartValue=1,EndValue=0,StartBlendTime=0.15,"
        "EndBlendTime=0.25,OverrideFlags=0)",
        "      InputLinks=2",
        "      Output=\"Started\"",
        "      Output=\"Failed\"",
        "      Output=\"Unused\"",
        "      Output=\"Finished\"",
        "      Link=(Output=3,Op=Wave,Input=0)",
        "      VarLink=\"Target\"",
        "      Var=(Link=0,Var=Greeter)",
        "    End Object",
        # Then it waves: a named animation on the tree's controller, through the
        # controller's script native.
        "    Begin Object Class=Engine.SeqAct_CallNative Name=Wave",
        "      FunctionName=PlayNamedAnim",
        "      NodeName=Controller",
        "      Arguments=wave,False,False",
        "      Output=\"Called\"",
        "      Output=\"Not found\"",
        "      VarLink=\"Target\"",
        "      Var=(Link=0,Var=Greeter)",
        "    End Object",
        # The salute's shot kicks the right hand back on the body's recoil control.
        "    Begin Object Class=Engine.SeqAct_PlayRecoil Name=Kick",
        "      Recoil=(TranslationCurve=(Amplitude=(X=-6,Y=0,Z=2),Frequency=(X=20,Y=0,Z=20),Phase=(X=0,Y=0,Z=0),"
        "Offset=(X=0,Y=0,Z=0),BlendInTime=0.02,BlendOutTime=0.15),RotationCurve=(Amplitude=(X=0,Y=1200,Z=0),"
        "Frequency=(X=0,Y=20,Z=0),Phase=(X=0,Y=0,Z=0),Offset=(X=0,Y=0,Z=0),BlendInTime=0.02,BlendOutTime=0.15),"
        "Duration=0.3,Strength=1,ControlName=Recoil,Flags=0)",
        "      InputLinks=2",
        "      Output=\"Played\"",
        "      Output=\"Stopped\"",
        "      Output=\"Unused\"",
        "      Output=\"Finished\"",
        "      VarLink=\"Target\"",
        "      Var=(Link=0,Var=Greeter)",
        "    End Object",
        "    Begin Object Class=Engine.SeqVar_Object Name=Greeter",
        "    End Object",
        "    Begin Object Class=Engine.SeqVar_Object Name=Greeted",
        "      VarName=\"Greeted\"",
        "    End Object",
        "  End Object",
    ] + effects.world_music_objects() + ["End Sequence"]


# Cover nodes beside the drones, facing the plain where the player walks
# (server space: metres, x east, z north; engine X = z, Y = x, 100 units a
# metre). A unit standing just behind one has cover against the player.
# They stand in a streaming level of the sample map: the cover classes are
# the world's, and a program without them still loads the rest of the map.
COVER_NODES = [("Cover_Drone", (10.5, 19.5), 2.0, 1), ("Cover_Sentry", (-8.0, 13.5), 2.0, 0),
               ("Cover_Overseer", (0.0, 29.5), 3.0, 2)]


# The minimap: the world is cut into cells of 10000 engine units; a streaming
# level per cell (origin at the cell's centre) lists the cell's pictures, one
# per layer. The sample terrain covers cells -2 ... 1 on both axes. Layer 1
# (from a height of 1000 up: open sky above the player) is the terrain shaded
# by height with what stands on it; layer 0 (something close above the
# player: under a roof) is the same, dimmed, with the huts' floors lit.
MINIMAP_CELL = 10000
MINIMAP_CELLS = range(-2, 2)
MINIMAP_SIDE = 128
MINIMAP_ROOF_HEIGHT = 1000


def minimap_level_name(cx, cy):
    return "Sample_Minimap_%s_%s" % (str(cx).replace("-", "m"), str(cy).replace("-", "m"))


def minimap_level_references():
    lines = []
    for cx in MINIMAP_CELLS:
        for cy in MINIMAP_CELLS:
            lines += ["Begin StreamingLevel", "  Package=Maps/" + minimap_level_name(cx, cy),
                      "  Origin=" + vector((cx + 0.5) * MINIMAP_CELL, (cy + 0.5) * MINIMAP_CELL, 0),
                      "End StreamingLevel"]
    return lines


def minimap_colour(wx, wy, indoors):
    """The picture's colour at engine (x, y)."""
    edge = -TERRAIN_CELL * (TERRAIN_SIZE - 1) / 2
    if not (edge <= wx <= -edge and edge <= wy <= -edge):
        return (20, 24, 30, 255)
    height = terrain_height(wx, wy)
    shade = max(0.0, min(1.0, height / 450.0))
    # Grass green on the plain, greyer brown up the hills. No colour here is
    # gold, the minimap marks' colour.
    colour = [int(60 + 90 * shade), int(130 - 10 * shade), int(50 + 60 * shade)]
    for _, mesh, (x, y, _), _, scale in SAMPLE_PLACEMENTS:
        reach = {"Hut": 260, "Tree": 140, "Rock_A": 120, "Crate": 60}[mesh] * scale / 100.0
        if abs(wx - x) <= reach and abs(wy - y) <= reach and (mesh == "Hut" or math.hypot(wx - x, wy - y) <= reach):
            colour = {"Hut": [200, 170, 120], "Tree": [30, 80, 30], "Rock_A": [130, 130, 125],
                      "Crate": [120, 84, 50]}[mesh]
    if indoors:
        lit = any(mesh == "Hut" and abs(wx - x) <= 260 and abs(wy - y) <= 260
                  for _, mesh, (x, y, _), _, _ in SAMPLE_PLACEMENTS)
        colour = [min(255, c + 40) for c in colour] if lit else [c // 3 for c in colour]
    return tuple(colour) + (255,)


def minimap_picture(cx, cy, indoors):
    # Columns run along engine Y (east), rows down along engine X (north up).
    rows = []
    for row in range(MINIMAP_SIDE):
        wx = (cx + 1 - (row + 0.5) / MINIMAP_SIDE) * MINIMAP_CELL
        rows.append([minimap_colour(wx, (cy + (col + 0.5) / MINIMAP_SIDE) * MINIMAP_CELL, indoors)
                     for col in range(MINIMAP_SIDE)])
    return png_rgba(MINIMAP_SIDE, MINIMAP_SIDE, rows)


def minimap_levels(root):
    """The sample map's minimap pictures and the cells' levels that list them."""
    for cx in MINIMAP_CELLS:
        for cy in MINIMAP_CELLS:
            name = minimap_level_name(cx, cy)
            lines = ["ARVMap 1", "# The minimap pictures of one cell of Maps/Sample.",
                     "Begin Actor Class=Engine.WorldInfo Name=WorldInfo"]
            for layer, (indoors, height) in enumerate(((True, 0), (False, MINIMAP_ROOF_HEIGHT))):
                picture = "%s_Layer%d" % (name, layer)
                write(os.path.join(root, "Maps", "Sample", picture + ".png"), minimap_picture(cx, cy, indoors))
                lines.append("  MinimapLayer=(Texture=Maps.Sample.%s,Height=%d)" % (picture, height))
            lines.append("End Actor")
            write(os.path.join(root, "Maps", name + ".umap"), ("\n".join(lines) + "\n").encode())


def cover_level_reference():
    return ["Begin StreamingLevel", "  Package=Maps/Sample_Cover", "End StreamingLevel"]


def cover_map():
    lines = ["ARVMap 1", "# The sample world's cover nodes (a streaming level of Maps/Sample)."]
    for name, (x, z), width, height in COVER_NODES:
        lines += ["Begin Actor Class=Engine.ARVSpecCoverNode Name=" + name,
                  "  Location=" + vector(z * 100, x * 100, 0),
                  # Yaw half a turn: the cover faces south, towards the plain.
                  "  Rotation=(Pitch=0,Yaw=32768,Roll=0)",
                  "  CoverHeight=%d" % height,
                  "  CoverQuality=0",
                  "  CoverWidth=" + fmt(width),
                  "End Actor"]
    # A boulder behind the player's start that carries its own cover: a node
    # on each side, each sheltering a unit on the side away from its facing.
    lines += ["Begin Actor Class=Engine.StaticMeshActor Name=Cover_Boulder",
              "  Location=" + vector(-1500, 300, 0),
              "  DrawScale=1.2",
              "  StaticMesh=Meshes.Environment.Rock_A",
              "  CoverNode=(X=-110,Y=0,Z=0,Yaw=0,Width=1.5,Height=1,Quality=0)",
              "  CoverNode=(X=110,Y=0,Z=0,Yaw=32768,Width=1.5,Height=1,Quality=0)",
              "End Actor"]
    return "\n".join(lines) + "\n"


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


# --- Sky and regions ----------------------------------------------------------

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


def sky_actor():
    return ["Begin Actor Class=Engine.ARVSkyDomeActor Name=SkyDome",
            "  Location=" + vector(0, 0, 0),
            "  DrawScale=" + fmt(SKY_SCALE),
            "  StaticMesh=Meshes.Sky.SkyDome",
            "End Actor"]


# The client-hinted region near the player's start that the local server
# hands the client (content/LocalServer/world.xml gives the same outline):
# server space, metres, x and z across, y up. The map holds it as a region
# actor, so that the editor shows where it lies.
CAMP_REGION = {"id": 101, "height": 5.0, "points": [(2, 0, 8), (8, 0, 8), (8, 0, 14), (2, 0, 14)]}


def sample_regions():
    points = CAMP_REGION["points"]
    # Engine units: X = server z, Y = server x, Z = server y, 100 to a metre.
    engine = [(z * 100.0, x * 100.0, y * 100.0) for x, y, z in points]
    centre = tuple(sum(p[i] for p in engine) / len(engine) for i in range(3))
    lines = ["Begin Actor Class=Engine.ARVRegion Name=Region_Camp",
             "  Location=" + vector(*centre),
             "  Height=" + fmt(CAMP_REGION["height"] * 100.0),
             "  Closed=True"]
    lines.append("  Points=" + "; ".join("Location=" + vector(*(p[i] - centre[i] for i in range(3))) for p in engine))
    lines.append("End Actor")
    return lines


def world_level():
    """The sample map's level of the game's own world actors: the sky dome
    and the regions. The engine alone cannot place them, so a tool without
    the game's classes loads the sample map without this level."""
    lines = ["ARVMap 1", "# The sample world's sky and regions (a streaming level of Maps/Sample)."]
    return "\n".join(lines + sky_actor() + sample_regions()) + "\n"


def entry_map():
    return "\n".join([
        "ARVMap 1",
        "# The entry map: the log-on and character screens stand here, before a stage.",
        "Begin Actor Class=Engine.WorldInfo Name=WorldInfo",
        "  SkyColor=(R=0.05,G=0.07,B=0.12,A=1)",
        "End Actor",
        "Begin Actor Class=Engine.StaticMeshActor Name=Stage",
        "  Location=(X=0,Y=0,Z=-100)",
        "  DrawScale3D=(X=4,Y=4,Z=1)",
        "  StaticMesh=Meshes.Environment.Crate",
        "End Actor",
        "Begin Actor Class=Engine.PlayerStart Name=PlayerStart_1",
        "  Location=(X=0,Y=0,Z=100)",
        "End Actor",
    ] + entry_level_script()) + "\n"


# Below the lowest ground of both worlds: a character that falls under it
# has left the world and goes back to where it last stood.
KILL_Z = -1000.0
RINGSIDE_TERRAIN_SIZE = 65   # samples a side, TERRAIN_CELL apart: 16384 units across
RINGSIDE_FLAT_RADIUS = 2200.0  # the plain around the platform and the ring


def ringside_height(wx, wy):
    """Ringside's ground (engine units): a plain a step below the platform's
    top, rising into a ring of low hills at the world's edge (low, so that
    the dusk sky stays above the horizon of the view)."""
    rise = max(0.0, min(1.0, (math.hypot(wx, wy) - RINGSIDE_FLAT_RADIUS) / 4000.0))
    return -20.0 + 260.0 * rise * rise * (0.8 + 0.2 * math.sin(wx / 1300.0 + wy / 1700.0))


def ringside_heights():
    """The origin and the 16-bit samples of Ringside's terrain."""
    origin = -TERRAIN_CELL * (RINGSIDE_TERRAIN_SIZE - 1) / 2
    samples = []
    for y in range(RINGSIDE_TERRAIN_SIZE):
        for x in range(RINGSIDE_TERRAIN_SIZE):
            height = ringside_height(origin + x * TERRAIN_CELL, origin + y * TERRAIN_CELL)
            samples.append(max(0, min(65535, int(round(32768 + height * 128 / TERRAIN_SCALE_Z)))))
    return origin, samples


def terrain_actor(origin, heightmap, layer):
    """A map's terrain from (origin, origin), TERRAIN_CELL apart; its edge is
    the world's."""
    return ["Begin Actor Class=Engine.Terrain Name=Terrain_0",
            "  Location=" + vector(origin, origin, 0),
            "  DrawScale3D=" + vector(TERRAIN_CELL, TERRAIN_CELL, TERRAIN_SCALE_Z),
            "  Heightmap=" + heightmap,
            "  Layer=" + layer,
            "  LayerScale=0.5",
            "End Actor"]


def ringside_map():
    """The second sample world, across the ring from the first: a stage of
    crates in the dusk and the place the player arrives at."""
    lines = ["ARVMap 1",
             "# Ringside: the world the sample world's ring gate leads to.",
             "Begin Actor Class=Engine.WorldInfo Name=WorldInfo",
             "  SunRotation=(Pitch=-4000,Yaw=20000,Roll=0)",
             "  SkyColor=(R=0.62,G=0.42,B=0.55,A=1)",
             "  KillZ=" + fmt(KILL_Z),
             "End Actor"] + terrain_actor(ringside_heights()[0], "Maps.Ringside.Heights", "Textures.World.Rock") + [
             "Begin Actor Class=Engine.StaticMeshActor Name=Ground",
             "  Location=(X=0,Y=0,Z=-100)",
             "  DrawScale3D=(X=20,Y=20,Z=1)",
             "  StaticMesh=Meshes.Environment.Crate",
             "End Actor"]
    for name, (x, y) in (("Rock_1", (-600, 400)), ("Rock_2", (700, -300)), ("Tree_1", (300, 900))):
        mesh = "Tree" if name.startswith("Tree") else "Rock_A"
        lines += ["Begin Actor Class=Engine.StaticMeshActor Name=" + name,
                  "  Location=" + vector(x, y, 0),
                  "  StaticMesh=Meshes.Environment." + mesh,
                  "End Actor"]
    lines += ["Begin Actor Class=Engine.PlayerStart Name=PlayerStart_1",
              "  Location=(X=0,Y=800,Z=100)",
              "End Actor"]
    return "\n".join(lines) + "\n"


def login_script_objects():
    """The level-script objects of "gotoLogin", which comes when the account
    leaves (signed off, or its character could not be loaded): the log-on
    screen comes back. The entry map and the character screens' map have
    them."""
    return [
        "  Begin Object Class=Engine.SeqEvent_Console Name=GotoLogin",
        "    ConsoleEventName=gotoLogin",
        "    MaxTriggerCount=0",
        "    Output=\"Out\"",
        "    Link=(Output=0,Op=ShowLogOn,Input=0)",
        "  End Object",
        "  Begin Object Class=Engine.SeqAct_ShowLogOnScreen Name=ShowLogOn",
        "    Output=\"Out\"",
        "    VarLink=\"String\"",
        "    Var=(Link=0,Var=Reason)",
        "  End Object",
        "  Begin Object Class=Engine.SeqVar_String Name=Reason",
        "    StrValue=\"Signed off. Sign in to play again.\"",
        "  End Object",
    ]


def entry_level_script():
    return ["Begin Sequence Name=Main_Sequence"] + login_script_objects() + ["End Sequence"]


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
