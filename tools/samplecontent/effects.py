"""The engine's effects in the sample content: the particle systems of the
abilities' impacts, of Shock Field's field and of the ring's opening burst;
the level-script package of the abilities' impact scripts (what the local
server plays through its cooked event sequences 520 to 522); the ring's
portal and its opening matinee (the portal grows, the ring sounds, a burst
of light, and a push that knocks over the crates stacked beside the base
ring); and the world's music, which takes over from the sign-in theme when
the sample map loads.

Called by generate.py (the maps' level scripts) and ring_prefabs.py (each
ring's prefab and actors). Names here are the content's own.
"""
import math
import os

PORTAL_RADIUS = 2.05  # metres: inside the ring's stone
PORTAL_THICKNESS = 0.04

# (file, system sound, emitters); an emitter's keys as the particle file
# writes them (platform/engine/UnParticleFile.h).
PARTICLE_SYSTEMS = [
    ("StunBoltImpact", "Game/Effects/Impact", [("Sparks", {
        "BurstCount": "40", "Duration": "0.8", "Loops": "1", "Lifetime": "(Min=0.4,Max=0.8)",
        "VelocityMin": "(X=-250,Y=-250,Z=0)", "VelocityMax": "(X=250,Y=250,Z=350)",
        "Acceleration": "(X=0,Y=0,Z=-500)", "Size": "(Start=18,End=4)",
        "ColorStart": "(R=1,G=0.95,B=0.5,A=1)", "ColorEnd": "(R=1,G=0.4,B=0.1,A=0)", "MaxParticles": "64"})]),
    ("PowerStrikeImpact", "Game/Effects/Strike", [("Blast", {
        "BurstCount": "70", "Duration": "1", "Loops": "1", "Lifetime": "(Min=0.5,Max=1)",
        "VelocityMin": "(X=-350,Y=-350,Z=-100)", "VelocityMax": "(X=350,Y=350,Z=300)",
        "Acceleration": "(X=0,Y=0,Z=-200)", "Size": "(Start=30,End=8)",
        "ColorStart": "(R=1,G=0.5,B=0.2,A=1)", "ColorEnd": "(R=0.8,G=0.1,B=0.05,A=0)", "MaxParticles": "96"})]),
    ("ShockField", "", [("Field", {
        "SpawnRate": "80", "Duration": "2.5", "Loops": "1", "Lifetime": "(Min=0.6,Max=1)",
        "VelocityMin": "(X=-20,Y=-20,Z=40)", "VelocityMax": "(X=20,Y=20,Z=140)",
        "SpawnExtent": "(X=250,Y=250,Z=0)", "Size": "(Start=34,End=10)",
        "ColorStart": "(R=0.45,G=0.75,B=1,A=0.9)", "ColorEnd": "(R=0.2,G=0.3,B=1,A=0)", "MaxParticles": "160",
        "SoundEventName": "\"Game/Effects/Field\""})]),
    ("RingBurst", "", [("Burst", {
        "BurstCount": "140", "Duration": "1.5", "Loops": "1", "Lifetime": "(Min=0.8,Max=1.4)",
        "VelocityMin": "(X=-400,Y=-400,Z=-250)", "VelocityMax": "(X=400,Y=400,Z=350)",
        "Acceleration": "(X=0,Y=0,Z=-60)", "Size": "(Start=44,End=12)",
        "ColorStart": "(R=0.85,G=0.95,B=1,A=1)", "ColorEnd": "(R=0.3,G=0.55,B=1,A=0)", "MaxParticles": "160"})]),
]


def particle_systems(root, write):
    for name, sound, emitters in PARTICLE_SYSTEMS:
        lines = ["ARVParticles 1", "SoundEventName=\"%s\"" % sound, "SoundOffset=0", "StartOffset=0"]
        for emitter, keys in emitters:
            lines.append("Begin Emitter Name=" + emitter)
            lines.append("  Texture=Particles.Sprites.Glow")
            for key, value in keys.items():
                lines.append("  %s=%s" % (key, value))
            lines.append("End Emitter")
        write(os.path.join(root, "Particles", "Effects", name + ".upart"), ("\n".join(lines) + "\n").encode())


def portal_geometry(segments=32):
    """A disc standing in the glTF X-Y plane around the origin, both faces."""
    positions, normals, uvs, joints, indices = [], [], [], [], []
    for side, z in ((1.0, PORTAL_THICKNESS / 2), (-1.0, -PORTAL_THICKNESS / 2)):
        centre = len(positions)
        positions.append((0.0, 0.0, z))
        normals.append((0.0, 0.0, side))
        uvs.append((0.5, 0.5))
        joints.append(0)
        for i in range(segments):
            a = 2 * math.pi * i / segments
            positions.append((PORTAL_RADIUS * math.cos(a), PORTAL_RADIUS * math.sin(a), z))
            normals.append((0.0, 0.0, side))
            uvs.append((0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)))
            joints.append(0)
        for i in range(segments):
            a, b = centre + 1 + i, centre + 1 + (i + 1) % segments
            indices += [centre, a, b] if side > 0 else [centre, b, a]
    return positions, normals, uvs, joints, indices


def portal_mesh(root, static_file, write):
    write(os.path.join(root, "Meshes", "Environment", "RingPortal.glb"),
          static_file([(portal_geometry(), 0)], [("Portal", (0.35, 0.62, 1.0, 1.0), None)]))


def ring_opening_actors(ring_id, x, y, z, yaw_units, ring_centre_height, fmt):
    """The ring's portal, closed (shrunk to nothing) until the ring opens."""
    lines = ["Begin Actor Class=Engine.StaticMeshActor Name=Arcway_%d_Portal" % ring_id,
             "  Location=(X=%s,Y=%s,Z=%s)" % (fmt(x), fmt(y), fmt(z + ring_centre_height))]
    if yaw_units:
        lines.append("  Rotation=(Pitch=0,Yaw=%d,Roll=0)" % yaw_units)
    lines += ["  DrawScale=0.01", "  CollideActors=False", "  StaticMesh=Meshes.Environment.RingPortal", "End Actor"]
    return lines


def ring_opening_objects(ring_id):
    """The prefab's opening: its open events play the matinee forward, its
    close events back. The matinee grows the portal, plays the ring's sound
    at the ring and, at 0.3 s, fires its burst and its push."""
    ring, portal = "Arcway_%d" % ring_id, "Arcway_%d_Portal" % ring_id
    return [
        "    Begin Object Class=Engine.SeqAct_Interp Name=Opening",
        "      Output=\"Completed\"",
        "      Output=\"Reversed\"",
        "      Output=\"Burst\"",
        "      Link=(Output=2,Op=OpeningBurst,Input=0)",
        "      Link=(Output=2,Op=Shockwave,Input=0)",
        "      Length=2",
        "      Track=(Group=\"Portal\",Class=Engine.InterpTrackFloatProperty,Name=DrawScale)",
        "      Track=(Group=\"Ring\",Class=Engine.InterpTrackSound,ContinueSoundOnMatineeEnd=True)",
        "      Track=(Group=\"Ring\",Class=Engine.InterpTrackEvent)",
        "      Key=(Track=0,Time=0,Value=0.01)",
        "      Key=(Track=0,Time=1.5,Value=1)",
        "      Key=(Track=1,Time=0,Value=\"Game/Ring/Open\")",
        "      Key=(Track=2,Time=0.3,Value=\"Burst\")",
        "      VarLink=\"Portal\"",
        "      Var=(Link=0,Var=PortalActor)",
        "      VarLink=\"Ring\"",
        "      Var=(Link=1,Var=RingActor)",
        "    End Object",
        "    Begin Object Class=Engine.SeqAct_SpawnEmitter Name=OpeningBurst",
        "      Template=Particles.Effects.RingBurst",
        "      VarLink=\"Target\"",
        "      Var=(Link=0,Var=PortalActor)",
        "    End Object",
        "    Begin Object Class=Engine.SeqAct_RadialImpulse Name=Shockwave",
        "      Radius=800",
        "      Strength=1400",
        "      VarLink=\"Target\"",
        "      Var=(Link=0,Var=RingActor)",
        "    End Object",
        "    Begin Object Class=Engine.SeqVar_Object Name=PortalActor",
        "      ObjValue=" + portal,
        "    End Object",
        "    Begin Object Class=Engine.SeqVar_Object Name=RingActor",
        "      ObjValue=" + ring,
        "    End Object",
    ]


# Ring events by index (ring_prefabs.RING_EVENTS) and the matinee's input
# they drive: the opening ones play it, the closing ones reverse it.
OPENING_LINKS = {"MakeGate": 0, "MakeGateNow": 0, "DestroyGate": 1, "DestroyGateNow": 1}


def crate_stack(ring_x, ring_y, ground, fmt):
    """Crates beside the base ring (to its side, away from the walk through
    it): a stack of three and one on the ground. Rigid bodies: the ring's
    opening pushes them over, and each knock sounds."""
    places = [(-450, 0, 0), (-450, 0, 1), (-450, 0, 2), (-450, -115, 0)]
    lines = []
    for index, (dx, dy, level) in enumerate(places):
        x, y = ring_x + dx, ring_y + dy
        lines += ["Begin Actor Class=Engine.KActor Name=RingCrate_%d" % (index + 1),
                  "  Location=(X=%s,Y=%s,Z=%s)" % (fmt(x), fmt(y), fmt(round(ground(x, y) + 2 + 100 * level, 1))),
                  "  StaticMesh=Meshes.Environment.Crate",
                  "  ImpactSound=\"Game/Props/KnockA\"",
                  "  ImpactSound2=\"Game/Props/KnockB\"",
                  "End Actor"]
    return lines


def world_music_objects():
    """The sample map's music: when it loads, the world's theme takes over
    from the sign-in theme."""
    return [
        "  Begin Object Class=Engine.SeqEvent_LevelLoaded Name=WorldLoaded",
        "    Output=\"Loaded\"",
        "    Link=(Output=0,Op=WorldMusic,Input=0)",
        "  End Object",
        "  Begin Object Class=Engine.SeqAct_CrossFadeMusicTracks Name=WorldMusic",
        "    Track=(FadeInTime=2,FadeInVolumeLevel=0.8,TheSoundEventName=\"Game/Music/World\")",
        "    Output=\"Out\"",
        "  End Object",
    ]


def impact_script(name, template, at_target):
    """An ability's impact: its begin event (kind 1000, any of its views)
    spawns the particle system at what it hit, or at the spot the server
    names ("Location")."""
    where = ["      VarLink=\"Target\"", "      Var=(Link=0,Var=Struck)"] if at_target else \
            ["      VarLink=\"Location\"", "      Var=(Link=0,Var=Spot)"]
    lines = ["  Begin Object Class=Engine.Sequence Name=" + name,
             "    Begin Object Class=Engine.SeqEvent_ActionBegin Name=Landed",
             "      MaxTriggerCount=0",
             "      Output=\"Out\"",
             "      Output=\"Seen by its target\"",
             "      Output=\"Seen by all\""]
    lines += ["      Link=(Output=%d,Op=Effect,Input=0)" % output for output in range(3)]
    lines += ["      VarLink=\"Source\"", "      Var=(Link=0,Var=Caster)",
              "      VarLink=\"Primary Target\"", "      Var=(Link=1,Var=Struck)",
              "    End Object",
              "    Begin Object Class=Engine.SeqAct_SpawnEmitter Name=Effect",
              "      Template=Particles.Effects." + template] + where + [
              "    End Object",
              "    Begin Object Class=Engine.SeqVar_Object Name=Caster", "    End Object",
              "    Begin Object Class=Engine.SeqVar_Object Name=Struck", "    End Object"]
    if not at_target:
        lines += ["    Begin Object Class=Engine.SeqVar_Vector Name=Spot", "      VarName=\"Location\"", "    End Object"]
    return lines + ["  End Object"]


def ability_scripts(root, write):
    lines = ["ARVMap 1",
             "# The sample abilities' impact scripts (a level-script package): the local",
             "# server plays them through its cooked event sequences 520 to 522 when an",
             "# ability lands. Copies of them play; the game pools and frees the copies.",
             "Begin Sequence Name=Main_Sequence"]
    lines += impact_script("StunBoltImpact", "StunBoltImpact", True)
    lines += impact_script("PowerStrikeImpact", "PowerStrikeImpact", True)
    lines += impact_script("ShockField", "ShockField", False)
    lines.append("End Sequence")
    write(os.path.join(root, "Scripts", "Abilities.useq"), ("\n".join(lines) + "\n").encode())


def write_effects(root, static_file, write):
    particle_systems(root, write)
    portal_mesh(root, static_file, write)
    ability_scripts(root, write)
