"""The character bodies: one skeleton with its sockets and animations, the
body parts of the character-creation choices (skinned glTF binaries), a
whole body per body set with its animation tree, and the gear worn on the
body (the Combat Vest and the stun pistol with its own skeleton and tree).
"""
import math
import os

from formats import Gltf, write
from meshes import box, cylinder, merge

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
