// The command ids of the editor's menus, toolbar and viewport context menu.
// One id runs one handler wherever it is sent from (FEditorCommandRegistry).
// The engine's own entries take ids of their own range; the game's keep
// the numbers its content and tools know.
#pragma once

#include <cstdint>

// Every command id lies in this range: above the toolkit's own ids, so
// that the frame tells its commands from its windows.
constexpr std::int32_t EditorCommandIdLowest = 10000;
constexpr std::int32_t EditorCommandIdHighest = 29999;
constexpr bool IsEditorCommandId(std::int32_t aId)
{
    return aId >= EditorCommandIdLowest && aId <= EditorCommandIdHighest;
}

enum EEditorCommand : std::int32_t
{
    // The engine's entries.
    IDM_NEW = 10001,
    IDM_OPEN,
    IDM_SAVE,
    IDM_SAVE_AS,
    IDM_EXIT,
    IDM_EXPORT_ALL,
    IDM_EXPORT_SELECTED,
    IDM_UNDO,
    IDM_SELECT_ALL,
    IDM_SELECT_NONE,
    IDM_DELETE,
    IDM_CHECK_MAP,
    IDM_REPLACE_SKELETAL_MESH_ACTORS,
    IDM_TOOL_TRANSLATE,
    IDM_TOOL_ROTATE,
    IDM_TOOL_SCALE,
    IDM_TOOL_SCALE_NONUNIFORM,
    IDM_PASTE_HERE,
    IDM_DESELECT_LEVELS,
    IDM_CONVERT_TO_MOVER,
    IDM_PREFAB_CREATE,
    IDM_CONTENT_BROWSER,
    // The terrain editing mode's panel (editor/terrain).
    IDM_MODE_TERRAIN_EDITING,
    // The new-asset dialog (editor/materials).
    IDM_NEW_OBJECT,
    // The region editing mode's button (editor/spec).
    IDM_MODE_REGION_EDITING,
    // Play the edited level in the level viewport (editor/pie).
    IDM_PLAY_IN_EDITOR,
    // Edit > Duplicate: the selection copied (or the region mode's points).
    IDM_DUPLICATE,
    // Edit > Redo: makes again what Undo took back.
    IDM_REDO,
    // The context menu's placement submenu: one id per actor factory.
    IDM_PLACE_ACTOR_FIRST = 10100,
    IDM_PLACE_ACTOR_LAST = 10131,

    // The Build menu's ids (its handler serves 20267 to 20278).
    IDM_BUILD_GEOMETRY = 20267,
    IDM_BUILD_VISIBLE_GEOMETRY = 20268,
    IDM_BUILD_LIGHTING = 20269,
    IDM_BUILD_PATHS = 20270,
    IDM_BUILD_MAP_CHUNKS = 20271,
    IDM_HIDE_LEVELS = 20272,
    IDM_UNHIDE_LEVELS = 20273,
    // Served by the handler; no entry sends it.
    IDM_BUILD_UNUSED = 20274,
    IDM_BUILD_THUMBNAILS = 20275,
    IDM_SIGNAL_WORLD_DIRTY = 20276,
    IDM_BUILD_COVER = 20277,
    IDM_BUILD_ALL = 20278,

    // The viewport context menu's.
    IDM_ADD_COVER_NODE_TO_MESH = 20008,
    IDM_ADD_COVER_NODE_TO_PREFAB_INSTANCE = 20009,
    IDM_REMOVE_COVER_NODE_FROM_MESH = 20010,
    IDM_LOAD_COVER_NODE_FROM_PREFAB = 20011,
    IDM_REATTACH_COVER_NODES = 20012,
    IDM_DELETE_COVER_NODE_FROM_MESH = 20013,
    IDM_COVER_PREFAB_FIRST = 20014,
    IDM_COVER_PREFAB_LAST = 20029, // prefabs 0 to 15
    IDM_SELECT_PLACEBENCH = 20030,
    IDM_ADD_PREBUILD = 20078,
    IDM_CREATE_PREBUILD = 20079,
    IDM_CONVERT_TO_SKY_DOME = 26536,

    // The toolbar's.
    IDM_MESH_FOLLOW_TERRAIN = 26476,
    IDM_RANDOM_ROTATE = 26477,
    IDM_RANDOM_SCALE = 26478,
    IDM_RANDOM_SETTINGS = 26479,
    // The engine's new-terrain wizard (chunked worlds).
    IDM_NEW_TERRAIN = 26486,
    IDM_SAVE_BIG_WORLD_CHUNKS = 26482,
    IDM_OPEN_AVATAR_SET_EDITOR = 26483,

    // The Tools and File menus'.
    IDM_WELD_ALL_TERRAIN = 26480,
    IDM_SPLIT_TERRAIN = 26481,
    IDM_EXPORT_COVER_NODES = 26484,
    IDM_EXPORT_SPAWN_POINTS = 26485,
    // The File menu's new-asset and import dialogs.
    IDM_NEW_ASSET = 26487,
    IDM_IMPORT_ASSET = 26488,

    // The View menu's scene manager (its spawn-point filter boxes are the
    // window ids 10010 to 10012 of its own window) and the level viewport's
    // cover-node show flag.
    IDM_SCENE_MANAGER = 10090,
    IDM_COVER_NODE_SHOW_FLAG = 20251,

    // The View menu's minimap windows (after the browser's own 22285 to 22289).
    IDM_MINIMAP_BROWSER = 22290,
    IDM_LEVEL_MINIMAP = 22291,
    // The content browser's context menus: open the type's editor, show
    // the selected assets' properties, save the selected assets.
    IDM_BROWSER_OPEN_EDITOR = 22292,
    IDM_BROWSER_PROPERTIES = 22293,
    IDM_BROWSER_SAVE = 22294,
};
