"""The character screens' map (Maps/CharacterSelect): a lit stage with one
preview dummy per alignment (tagged "praxis" and "aru"), a camera before
each dummy and one closer to its head, and the level script that answers
the screens' console events by moving the view between those cameras.
"""

import os

# Where each alignment's dummy stands (engine units; the pawn's centre, its
# feet on the stage top at Z=0) and its two cameras: (location, pitch).
PREVIEWS = [
    ("Praxis", "praxis", (0, 0), "gotoPraxis", "zoomInPraxis", "zoomOutPraxis"),
    ("ARU", "aru", (0, 1200), "gotoARU", "zoomInARU", "zoomOutARU"),
]
PAWN_HALF_HEIGHT = 88
# A little to the dummy's right, so that it stands right of the screen's
# centre, clear of the creation window on the left.
WIDE_VIEW = ((-330, -35, 105), -600)
CLOSE_VIEW = ((-110, -12, 160), -500)
# Seconds: the view cuts between the alignments and moves in and out.
GOTO_BLEND_TIME = 0
ZOOM_BLEND_TIME = 0.25


def preview_actors(vector):
    lines = []
    for name, tag, (x, y), _, _, _ in PREVIEWS:
        # Faces the cameras (they look along +X).
        lines += ["Begin Actor Class=ARVGame.ARVSequenceTargetDummy Name=Preview_" + name,
                  "  Location=" + vector(x, y, PAWN_HALF_HEIGHT),
                  "  Rotation=(Pitch=0,Yaw=32768,Roll=0)",
                  "  Tag=" + tag,
                  "  DummyName=\"" + name + "\"",
                  "End Actor"]
        for suffix, ((cx, cy, cz), pitch) in (("", WIDE_VIEW), ("Zoom", CLOSE_VIEW)):
            lines += ["Begin Actor Class=Engine.CameraActor Name=Cam_" + name + suffix,
                      "  Location=" + vector(x + cx, y + cy, cz),
                      "  Rotation=(Pitch=%d,Yaw=0,Roll=0)" % pitch,
                      "  FOVAngle=60",
                      "End Actor"]
    return lines


def console_event(name, event, action):
    return ["  Begin Object Class=Engine.SeqEvent_Console Name=" + name,
            "    ConsoleEventName=" + event,
            "    MaxTriggerCount=0",
            "    Output=\"Out\"",
            "    Link=(Output=0,Op=" + action + ",Input=0)",
            "  End Object"]


def camera_action(name, camera_variable, blend_time):
    return ["  Begin Object Class=Engine.SeqAct_SetCameraTarget Name=" + name,
            "    BlendTime=" + str(blend_time),
            "    Output=\"Out\"",
            "    VarLink=\"Cam Target\"",
            "    Var=(Link=0,Var=" + camera_variable + ")",
            "  End Object"]


def level_script(login_objects):
    lines = ["Begin Sequence Name=Main_Sequence"]
    for name, _, _, goto, zoom_in, zoom_out in PREVIEWS:
        for event, camera, blend in ((goto, "Cam_" + name, GOTO_BLEND_TIME),
                                     (zoom_out, "Cam_" + name, ZOOM_BLEND_TIME),
                                     (zoom_in, "Cam_" + name + "Zoom", ZOOM_BLEND_TIME)):
            action = "View_" + event
            lines += console_event("Event_" + event, event, action)
            lines += camera_action(action, "Var_" + event, blend)
            lines += ["  Begin Object Class=Engine.SeqVar_Object Name=Var_" + event,
                      "    ObjValue=" + camera,
                      "  End Object"]
    # "gotoLogin": the account left while the character screens stood here.
    return lines + login_objects + ["End Sequence"]


def character_select_map(vector, login_objects):
    lines = ["ARVMap 1",
             "# The character screens' stage: a preview dummy per alignment, the cameras",
             "# the screens' console events move the view between, and that script.",
             "Begin Actor Class=Engine.WorldInfo Name=WorldInfo",
             "  SunRotation=(Pitch=-6000,Yaw=-20000,Roll=0)",
             "  SkyColor=(R=0.16,G=0.2,B=0.3,A=1)",
             "End Actor"]
    for name, _, (x, y), _, _, _ in PREVIEWS:
        lines += ["Begin Actor Class=Engine.StaticMeshActor Name=Stage_" + name,
                  "  Location=" + vector(x, y, -100),
                  "  DrawScale3D=(X=6,Y=6,Z=1)",
                  "  StaticMesh=Meshes.Environment.Crate",
                  "End Actor"]
    return "\n".join(lines + preview_actors(vector) + level_script(login_objects)) + "\n"


def write_frontend(root, write, vector, login_objects):
    """Writes the map; login_objects are the script objects of "gotoLogin"
    that the entry map has too."""
    write(os.path.join(root, "Maps", "CharacterSelect.umap"), character_select_map(vector, login_objects).encode())
