"""The file formats the sample content is written in: PNG pictures (RGBA
and 16-bit grey height maps), binary glTF (the writer, and the file of a
static mesh with its collision hulls) and the values of the map text.
Every other module writes through these, so that one place decides how
each format's bytes come out.
"""
import json
import math
import os
import random
import struct
import zlib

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


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as handle:
        handle.write(data)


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


# --- Map text --------------------------------------------------------------


def fmt(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def vector(x, y, z):
    return "(X=%s,Y=%s,Z=%s)" % (fmt(x), fmt(y), fmt(z))
