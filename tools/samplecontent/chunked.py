"""The chunked sample world for the editor's chunk tools: a persistent map
that declares chunks -1..0 on both axes as distance-streamed levels, a chunk
map for each (a 101 x 101 terrain of 100 patches with its height PNG, a
few static meshes and a brush), and the chunk template map new chunks are copied from.
The game never opens these maps."""

import math
import os

WORLD = "ChunkedSample"
TEMPLATE = "ChunkTemplate"
CHUNK = 10000.0           # engine units a chunk's side
PATCHES = 100             # terrain patches a chunk's side
CELL = CHUNK / PATCHES    # engine units between samples
SCALE_Z = 4.0             # DrawScale3D.Z: one sample step is 4/128 engine units
BROWSER_Z = 5000.0        # the world browser's chunk origins stand at mid height
CHUNKS = [(cx, cy) for cy in (-1, 0) for cx in (-1, 0)]


def chunk_name(cx, cy):
    return "%s-%04x%04x" % (WORLD, cx & 0xffff, cy & 0xffff)


def height(wx, wy):
    """Rolling ground, the same on both sides of every chunk border."""
    return 120 * math.sin(wx / 2300.0) * math.cos(wy / 1700.0) + 40 * math.sin((wx + wy) / 900.0)


def heights(corner_x, corner_y):
    samples = []
    for y in range(PATCHES + 1):
        for x in range(PATCHES + 1):
            sample = 32768 + height(corner_x + x * CELL, corner_y + y * CELL) * 128 / SCALE_Z
            samples.append(max(0, min(65535, int(round(sample)))))
    return samples


def terrain(name, location, heightmap, vector):
    return ["Begin Actor Class=Engine.Terrain Name=" + name,
            "  Location=" + vector(*location),
            "  DrawScale3D=" + vector(CELL, CELL, SCALE_Z),
            "  Heightmap=" + heightmap,
            "  Layer=Textures.Terrain.Grass",
            "  LayerScale=0.5",
            "End Actor"]


def chunk_map(cx, cy, vector):
    """Actors stand relative to the chunk's origin, its centre at mid height."""
    name = chunk_name(cx, cy)
    lines = ["ARVMap 1", "# Chunk (%d, %d) of the chunked sample world." % (cx, cy)]
    lines += terrain("Terrain_%04x%04xA" % (cx & 0xffff, cy & 0xffff), (-CHUNK / 2, -CHUNK / 2, -BROWSER_Z),
                     "Maps.%s.%s_Heights" % (WORLD, name), vector)
    for index, (x, y, mesh) in enumerate(((1800, 2400, "Rock_A"), (6200, 7100, "Tree"), (4300, 5200, "Crate"))):
        wx, wy = CHUNK * cx + x, CHUNK * cy + y
        lines += ["Begin Actor Class=Engine.StaticMeshActor Name=%s_%d" % (mesh.split("_")[0], index + 1),
                  "  Location=" + vector(x - CHUNK / 2, y - CHUNK / 2, height(wx, wy) - BROWSER_Z),
                  "  StaticMesh=Meshes.Environment." + mesh,
                  "End Actor"]
    # A stone floor: a brush of one face, the level geometry of the chunk.
    floor_x, floor_y = 2500, 6500
    floor_z = height(CHUNK * cx + floor_x, CHUNK * cy + floor_y) + 20
    lines += ["Begin Actor Class=Engine.Brush Name=Floor_1",
              "  Location=" + vector(floor_x - CHUNK / 2, floor_y - CHUNK / 2, floor_z - BROWSER_Z),
              "  Polygon=" + ";".join(vector(x, y, 0) for x, y in ((0, 0), (400, 0), (400, 400), (0, 400))),
              "End Actor"]
    if (cx, cy) == (-1, 0):
        lines += play_test_actors(vector)
    return "\n".join(lines) + "\n"


def play_test_actors(vector):
    """What play in the editor tries level scripts on: a sequence target dummy
    in chunk (-1, 0), behind the editor's first view, that the sample test
    script names "Target" (the persistent map's level script sets sparks off
    on the primary target of its begin event)."""
    x, y = -6000, 300
    return ["Begin Actor Class=ARVGame.ARVSequenceTargetDummy Name=TestDummy",
            "  Location=" + vector(x + CHUNK / 2, y - CHUNK / 2, round(height(x, y)) + 88 - BROWSER_Z),
            "  Rotation=(Pitch=0,Yaw=32768,Roll=0)",
            "  DummyName=\"Target\"",
            "  TestFlags=2",
            "End Actor"]


def play_test_script():
    return ["Begin Sequence Name=Main_Sequence",
            "  Begin Object Class=Engine.Sequence Name=DummySparks",
            "    Begin Object Class=Engine.SeqEvent_ActionBegin Name=Began",
            "      MaxTriggerCount=0",
            "      Output=\"Out\"",
            "      Link=(Output=0,Op=Sparks,Input=0)",
            "      VarLink=\"Source\"",
            "      Var=(Link=0,Var=Starter)",
            "      VarLink=\"Primary Target\"",
            "      Var=(Link=1,Var=Struck)",
            "    End Object",
            "    Begin Object Class=Engine.SeqAct_SpawnEmitter Name=Sparks",
            "      Template=Particles.Effects.StunBoltImpact",
            "      VarLink=\"Target\"",
            "      Var=(Link=0,Var=Struck)",
            "    End Object",
            "    Begin Object Class=Engine.SeqVar_Object Name=Starter",
            "    End Object",
            "    Begin Object Class=Engine.SeqVar_Object Name=Struck",
            "    End Object",
            "  End Object",
            "End Sequence"]


def persistent_map(vector):
    lines = ["ARVMap 1",
             "# The chunked sample world: a persistent map and one chunk map per 10000 x 10000 square.",
             "Begin Actor Class=Engine.WorldInfo Name=WorldInfo",
             "  ChunkedWorld=True",
             "End Actor"]
    for cx, cy in CHUNKS:
        lines += ["Begin StreamingLevel",
                  "  Package=Maps/%s/%s" % (WORLD, chunk_name(cx, cy)),
                  "  Origin=" + vector(CHUNK * cx + CHUNK / 2, CHUNK * cy + CHUNK / 2, BROWSER_Z),
                  "  ShouldBeLoaded=True",
                  "  Class=Engine.LevelStreamingDistance",
                  "  MaxDistance=50000",
                  "End StreamingLevel"]
    lines += play_test_script()
    return "\n".join(lines) + "\n"


def template_map(vector):
    """One terrain at the chunk's corner; the editor moves it into the chunk."""
    lines = ["ARVMap 1", "# The chunk template: every new chunk map starts as a copy of this file."]
    lines += terrain("Terrain_0", (0, 0, 0), "Maps.%s_Heights" % TEMPLATE, vector)
    return "\n".join(lines) + "\n"


def write_chunked_sample(root, write, png_gray16, vector):
    maps = os.path.join(root, "Maps")
    for cx, cy in CHUNKS:
        name = chunk_name(cx, cy)
        write(os.path.join(maps, WORLD, name + "_Heights.png"),
              png_gray16(PATCHES + 1, PATCHES + 1, heights(CHUNK * cx, CHUNK * cy)))
        write(os.path.join(maps, WORLD, name + ".umap"), chunk_map(cx, cy, vector).encode())
    write(os.path.join(maps, WORLD, WORLD + ".umap"), persistent_map(vector).encode())
    write(os.path.join(maps, TEMPLATE + "_Heights.png"), png_gray16(PATCHES + 1, PATCHES + 1, heights(0, 0)))
    write(os.path.join(maps, TEMPLATE + ".umap"), template_map(vector).encode())
