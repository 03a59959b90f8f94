"""The ring gates of the sample maps: a ring mesh, and in each map whose
world holds a ring, the ring's actor and its prefab (the level-script
sequence whose ring events the client fires as the ring dials, opens,
closes and takes the player across).

Where a ring stands and what its prefab is called come from the local
server's cooked ring records (content/LocalServer/cooked/13), so the map
shows the ring where the server and the client's crossing check put it.
Called once by generate.py after it has written the maps.
"""
import math
import os
import re

import effects
from formats import fmt

# The map of each world id the local server's gates lead to
# (content/LocalServer/world.xml, <Rings>).
WORLD_MAPS = {1: "Sample", 2: "Ringside"}

# The ring events by index (the gate event code less 6100).
RING_EVENTS = ["MakeGate", "MakeGateFull", "MakeGateNow", "DestroyGate", "DestroyGateNow", "DialFailure",
               "RKP1", "RKP2", "RKP3", "RKP4", "RKP5", "RKP6", "RKP7", "CrossGate"]

RING_RADIUS = 2.4   # metres, to the middle of the ring's stone
RING_TUBE = 0.35    # metres, half the stone's thickness


def ring_geometry(segments=24, sides=8):
    """A torus standing in the glTF X-Y plane, its foot on the ground."""
    positions, normals, uvs, joints, indices = [], [], [], [], []
    lift = RING_RADIUS + RING_TUBE
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        radial = (math.cos(a), math.sin(a), 0.0)
        for j in range(sides + 1):
            b = 2 * math.pi * j / sides
            n = (math.cos(b) * radial[0], math.cos(b) * radial[1], math.sin(b))
            positions.append((RING_RADIUS * radial[0] + RING_TUBE * n[0],
                              lift + RING_RADIUS * radial[1] + RING_TUBE * n[1], RING_TUBE * n[2]))
            normals.append(n)
            uvs.append((i / segments, j / sides))
            joints.append(0)
    for i in range(segments):
        for j in range(sides):
            v00 = i * (sides + 1) + j
            v10, v01 = v00 + sides + 1, v00 + 1
            v11 = v10 + 1
            # Counter-clockwise seen from outside the stone.
            indices += [v00, v10, v11, v00, v11, v01]
    return positions, normals, uvs, joints, indices


def ring_records(root):
    """The cooked ring records: (id, world id, x, y, z, yaw, prefab)."""
    folder = os.path.join(root, "LocalServer", "cooked", "13")
    records = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            attributes = dict(re.findall(r'(\w+)="([^"]*)"', f.read()))
        records.append((int(attributes["id"]), int(attributes["worldId"]), float(attributes["xPos"]),
                        float(attributes["yPos"]), float(attributes["zPos"]), float(attributes["yaw"]),
                        attributes["prefabSequence"]))
    return records


def ring_actor(ring_id, x, y, z, yaw):
    # Engine units: X = server z, Y = server x, Z = server y, 100 to a metre;
    # the record's yaw is in degrees, the engine's in 65536 a turn.
    lines = ["Begin Actor Class=Engine.StaticMeshActor Name=Arcway_%d" % ring_id,
             "  Location=(X=%s,Y=%s,Z=%s)" % (fmt(z * 100), fmt(x * 100), fmt(y * 100))]
    units = int(round(yaw * 65536 / 360.0)) % 65536
    if units:
        lines.append("  Rotation=(Pitch=0,Yaw=%d,Roll=0)" % units)
    lines += ["  StaticMesh=Meshes.Environment.Ring", "End Actor"]
    return lines


def ring_sequence(prefab, ring_id):
    # The prefab's name after the level: "PersistentLevel.ArcwayBase".
    name = prefab.split(".")[-1]
    lines = ["  Begin Object Class=Engine.Sequence Name=" + name]
    for index, event in enumerate(RING_EVENTS):
        lines += ["    Begin Object Class=Engine.SeqEvent_Arcway Name=" + event,
                  "      Index=%d" % index,
                  "      MaxTriggerCount=0",
                  "      Output=\"Out\""]
        if event in effects.OPENING_LINKS:
            lines.append("      Link=(Output=0,Op=Opening,Input=%d)" % effects.OPENING_LINKS[event])
        lines.append("    End Object")
    return lines + effects.ring_opening_objects(ring_id) + ["  End Object"]


def with_ring(text, record, ground=None):
    """The map text with the ring's actor (and its portal, and with aGround
    the crates beside it) before its level script and the prefab inside
    the map's Main_Sequence (made when the map has none)."""
    ring_id, _, x, y, z, yaw, prefab = record
    lines = text.rstrip("\n").split("\n")
    start = next((i for i, line in enumerate(lines) if line == "Begin Sequence Name=Main_Sequence"), None)
    if start is None:
        lines += ["Begin Sequence Name=Main_Sequence", "End Sequence"]
        start = len(lines) - 2
    end = lines.index("End Sequence", start)
    lines[end:end] = ring_sequence(prefab, ring_id)
    # Engine units: X = server z, Y = server x, Z = server y.
    engine_x, engine_y, engine_z = z * 100, x * 100, y * 100
    actors = ring_actor(ring_id, x, y, z, yaw)
    actors += effects.ring_opening_actors(ring_id, engine_x, engine_y, engine_z, int(round(yaw * 65536 / 360.0)) % 65536,
                                          (RING_RADIUS + RING_TUBE) * 100, fmt)
    if ground is not None:
        actors += effects.crate_stack(engine_x, engine_y, ground, fmt)
    lines[start:start] = actors
    return "\n".join(lines) + "\n"


def place_rings(root, static_file, write, stone_png, ground):
    """aGround(x, y): the sample map's ground height (engine units), where
    the base ring's crates stand."""
    write(os.path.join(root, "Meshes", "Environment", "Ring.glb"),
          static_file([(ring_geometry(), 0)], [("Stone", (0.62, 0.6, 0.66, 1.0), stone_png)]))
    for record in ring_records(root):
        map_name = WORLD_MAPS.get(record[1])
        if map_name is None:
            continue
        path = os.path.join(root, "Maps", map_name + ".umap")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        write(path, with_ring(text, record, ground if map_name == "Sample" else None).encode())
