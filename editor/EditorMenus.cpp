/*
 * Holds the main menu, the keyboard shortcuts and the main toolbar as constant tables, each built
 * on the first call of its function and returned by reference from then on. Commands appear as
 * ids, which is what links the tables: a menu entry and a toolbar button with the same id stand
 * for the same command, and AcceleratorOf finds an id's shortcut. The order of entries is the
 * order shown.
 */
#include "editor/EditorMenus.h"

#include "editor/EditorCommandIds.h"

namespace
{
    using EKind = FMenuEntry::EKind;
    using ETool = FToolDef::EKind;

    // Covers the common case of an entry that is not a check item. aPlain applies to label and
    // help together, so an entry cannot mix a localisation key with literal text.
    FMenuEntry Item(std::int32_t aId, const wchar_t* aLabel, const wchar_t* aHelp, bool aPlain = false)
    {
        return {EKind::Item, aId, aLabel, aHelp, aPlain};
    }
    // One value shared by the menus below, copied into each list. It is set up with this file's
    // other globals, so EditorMainMenu must not be called while another file's globals are still
    // being initialised.
    const FMenuEntry Separator{EKind::Separator, 0, FString(), FString(), false};
}

const std::vector<FMenuDef>& EditorMainMenu()
{
    // Submenus are not nested in the data: a BeginSubmenu entry opens one, and the entries after
    // it belong to it until EndSubmenu. Under File, the four export commands lie inside Export,
    // and the separator that follows is File's own again. Each begin needs its end, or the rest of
    // the menu would count as part of the submenu. The cover show flag is written out with braces
    // because Item has no parameter for bCheck, the sixth value. Titles are always keys, as
    // FMenuDef has no plain-text flag.
    static const std::vector<FMenuDef> menus{
        {L"File",
         {Item(IDM_NEW, L"NewE", L"ToolTip_New"), Item(IDM_OPEN, L"OpenE", L"ToolTip_Open"),
          Item(IDM_SAVE, L"Save", L"ToolTip_Save"), Item(IDM_SAVE_AS, L"SaveAsE", L"ToolTip_SaveAs"), Separator,
          Item(IDM_NEW_OBJECT, L"New Asset...", L"Makes a new asset in a package", true), Separator,
          {EKind::BeginSubmenu, 0, L"Export", FString(), false}, Item(IDM_EXPORT_ALL, L"AllE", L"ToolTip_ExportAll"),
          Item(IDM_EXPORT_SELECTED, L"SelectedOnlyE", L"ToolTip_ExportSelected"),
          Item(IDM_EXPORT_COVER_NODES, L"ExportCoverNodesE", L"ToolTip_CoverNodes"),
          Item(IDM_EXPORT_SPAWN_POINTS, L"ExportSpawnPointsE", L"ToolTip_SpawnPoints"), {EKind::EndSubmenu, 0, FString(), FString(), false}, Separator,
          Item(IDM_EXIT, L"Exit", L"ToolTip_Exit")}},
        {L"Edit",
         {Item(IDM_UNDO, L"Undo", L"ToolTip_Undo"), Item(IDM_REDO, L"Redo", L"ToolTip_Redo"), Separator, Item(IDM_SELECT_ALL, L"SelectAll", L"ToolTip_SelectAll"),
          Item(IDM_SELECT_NONE, L"SelectNone", L"ToolTip_SelectNone"), Item(IDM_DELETE, L"Delete", L"ToolTip_Delete"),
          Item(IDM_DUPLICATE, L"Duplicate", L"Copies the selected actors beside them, or the selected points in region editing", true)}},
        {L"View",
         {Item(IDM_CONTENT_BROWSER, L"ContentBrowser", L"ToolTip_ContentBrowser"),
          Item(IDM_MINIMAP_BROWSER, L"MinimapBrowser", L"ToolTip_MinimapBrowser"),
          Item(IDM_LEVEL_MINIMAP, L"LevelMinimap", L"ToolTip_LevelMinimap"),
          Item(IDM_SCENE_MANAGER, L"SceneManager", L"ToolTip_SceneManager"), Separator,
          {EKind::Item, IDM_COVER_NODE_SHOW_FLAG, L"CoverSF", L"ToolTip_CoverSF", false, true}}},
        {L"Build",
         {Item(IDM_BUILD_GEOMETRY, L"Geometry", L"ToolTip_BuildGeometry"),
          Item(IDM_BUILD_VISIBLE_GEOMETRY, L"BuildVisibleGeometry", L"ToolTip_BuildVisibleGeometry"),
          Item(IDM_BUILD_LIGHTING, L"Lighting", L"ToolTip_BuildLighting"),
          Item(IDM_BUILD_PATHS, L"AIPaths", L"ToolTip_BuildPaths"),
          Item(IDM_BUILD_MAP_CHUNKS, L"MapChunks", L"ToolTip_MapChunks"),
          Item(IDM_HIDE_LEVELS, L"HideLevels", L"ToolTip_HideLevels"),
          Item(IDM_UNHIDE_LEVELS, L"UnhideLevels", L"ToolTip_UnhideLevels"),
          Item(IDM_BUILD_THUMBNAILS, L"Build Thumbnails", L"Build Thumbnails for Map", true),
          Item(IDM_SIGNAL_WORLD_DIRTY, L"Signal World Dirty", L"Signal World Dirty", true),
          Item(IDM_BUILD_COVER, L"Cover", L"ToolTip_BuildCover"), Separator,
          Item(IDM_BUILD_ALL, L"BuildAll", L"ToolTip_BuildAll"), Separator,
          Item(IDM_PLAY_IN_EDITOR, L"Play in the editor", L"Play the level in the viewport (Escape ends play)", true)}},
        {L"Tools",
         {Item(IDM_NEW_TERRAIN, L"NewTerrainE", L"ToolTip_NewTerrain"),
          Item(IDM_CHECK_MAP, L"CheckMapForErrorsE", L"ToolTip_CheckMapForErrors"),
          Item(IDM_WELD_ALL_TERRAIN, L"WeldAllTerrainE", L"ToolTip_WeldAllTerrain"),
          Item(IDM_SPLIT_TERRAIN, L"ARVSplitTerrian", L"ARVToolTip_SplitTerrain"),
          Item(IDM_MODE_TERRAIN_EDITING, L"Terrain Editing", L"The terrain editor panel", true),
          Item(IDM_MODE_REGION_EDITING, L"Region Editing", L"Edit the points of the selected regions", true), Separator,
          Item(IDM_REPLACE_SKELETAL_MESH_ACTORS, L"ReplaceSkeletalMeshActors", L"ToolTip_ReplaceSkeletalMeshActors")}},
    };
    return menus;
}

const std::vector<FAcceleratorDef>& EditorAccelerators()
{
    // An id may stand here more than once, and its first row is the one a menu entry shows. Redo
    // has two: both key combinations work, but the menu names Ctrl+Y, so swapping the rows would
    // change the label.
    static const std::vector<FAcceleratorDef> accelerators{
        {IDM_SAVE, L"Ctrl+S"},
        {IDM_UNDO, L"Ctrl+Z"},
        {IDM_REDO, L"Ctrl+Y"},
        {IDM_REDO, L"Ctrl+Shift+Z"},
    };
    return accelerators;
}

// A linear search that stops at the first match, giving "Ctrl+Y" for IDM_REDO. An id that is not
// in the table, such as IDM_NEW, gives an empty string.
FString AcceleratorOf(std::int32_t aId)
{
    for (const FAcceleratorDef& accelerator : EditorAccelerators())
        if (accelerator.Id == aId)
            return accelerator.Keys;
    return {};
}

const std::vector<FToolDef>& EditorMainToolbar()
{
    // Separators carry id 0 and null strings, so Kind has to be looked at before Tooltip or Bitmap
    // is used. Check marks the tools that show an on or off state, such as translate, rotate and
    // the random placement switches; Button rows just run their command. The strings are literals,
    // so the raw pointers stay valid for the whole run. A bitmap name does not identify a tool:
    // building paths and building map chunks both use "BuildPaths". Tooltips are always keys here,
    // unlike the menu's help texts, which may be plain.
    static const std::vector<FToolDef> tools{
        {ETool::Button, IDM_NEW, L"ToolTip_New", L"New"},
        {ETool::Button, IDM_OPEN, L"ToolTip_Open", L"Open"},
        {ETool::Button, IDM_SAVE, L"ToolTip_Save", L"Save"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Button, IDM_UNDO, L"ToolTip_Undo", L"Undo"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Check, IDM_TOOL_TRANSLATE, L"ToolTip_Translate", L"Translate"},
        {ETool::Check, IDM_TOOL_ROTATE, L"ToolTip_Rotate", L"Rotate"},
        {ETool::Check, IDM_TOOL_SCALE, L"ToolTip_Scale", L"Scale"},
        {ETool::Check, IDM_TOOL_SCALE_NONUNIFORM, L"ToolTip_ScaleNonUniform", L"ScaleNonUniform"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Check, IDM_MESH_FOLLOW_TERRAIN, L"ARVToolTip_MeshFollowTerrain", L"ActorDontFollowTerrain"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Check, IDM_RANDOM_ROTATE, L"ARVToolTip_RandomRotatePlacedActor", L"RandomRotateActor"},
        {ETool::Check, IDM_RANDOM_SCALE, L"ARVToolTip_RandomScalePlacedActor", L"RandomScaleActor"},
        {ETool::Button, IDM_RANDOM_SETTINGS, L"ARVToolTip_RandomSettings", L"RandomSettings"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Button, IDM_SAVE_BIG_WORLD_CHUNKS, L"ARVToolTip_SaveBigWorldChunks", L"SaveBigWorldChunks"},
        {ETool::Button, IDM_OPEN_AVATAR_SET_EDITOR, L"ARVToolTip_OpenAvatarSetEditor", L"OpenAvatarSetEditor"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Button, IDM_BUILD_GEOMETRY, L"ToolTip_BuildGeometry", L"BuildGeometry"},
        {ETool::Button, IDM_BUILD_LIGHTING, L"ToolTip_BuildLighting", L"BuildLighting"},
        {ETool::Button, IDM_BUILD_PATHS, L"ToolTip_BuildPaths", L"BuildPaths"},
        {ETool::Button, IDM_BUILD_MAP_CHUNKS, L"ToolTip_BuildChunks", L"BuildPaths"},
        {ETool::Button, IDM_BUILD_COVER, L"ToolTip_BuildCover", L"BuildCover"},
        {ETool::Button, IDM_BUILD_ALL, L"ToolTip_BuildAll", L"BuildAll"},
        {ETool::Separator, 0, nullptr, nullptr},
        {ETool::Button, IDM_PLAY_IN_EDITOR, L"ARVToolTip_PlayInEditor", L"PlayInEditor"},
    };
    return tools;
}
