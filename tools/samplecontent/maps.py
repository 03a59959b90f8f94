"""The sample maps: the sample world's terrain and its map (placements,
spawn points, the ambient stream's sound, the level script), its
streaming levels (the cover nodes, the minimap cells with their pictures,
the sky and regions), the entry map and the Ringside world.
"""
import math
import os

import effects
from formats import fmt, png_rgba, vector, write
from meshes import SKY_SCALE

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


# --- Sky and regions -------------------------------------------------------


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
