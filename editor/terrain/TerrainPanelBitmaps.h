// The terrain editor panel's button bitmaps: files of the editor's
// resources ("EditorResources/wxres" under the content root), a normal and
// an active (or pressed) look per button. Main thread only.
#pragma once

#include "editor/terrain/QuadSelectionIds.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct FPanelBitmaps
{
    std::int32_t Id;
    const wchar_t* Normal;
    const wchar_t* Selected;
};

// The Quad Selection group's fourteen bitmap buttons, by id.
constexpr FPanelBitmaps QuadSelectionBitmaps[] = {
    {IDQS_Apply, L"ARV_QuadSel_Apply", L"ARV_QuadSel_Apply"},
    {IDQS_Show, L"ARV_QuadSel_Show", L"ARV_QuadSel_Show"},
    {IDQS_Save, L"ARV_QuadSel_Save", L"ARV_QuadSel_Save"},
    {IDQS_Load, L"ARV_QuadSel_Load", L"ARV_QuadSel_Load"},
    {IDQS_FlipX, L"ARV_QuadSel_FlipX", L"ARV_QuadSel_FlipX"},
    {IDQS_FlipZ, L"ARV_QuadSel_FlipZ", L"ARV_QuadSel_FlipZ"},
    {IDQS_Copy, L"ARV_QuadSel_Copy", L"ARV_QuadSel_Copy"},
    {IDQS_Select, L"TerrainEdit_QuadSelect", L"TerrainEdit_QuadSelect_Active"},
    {IDQS_Paste, L"ARV_QuadSel_Paste_Active", L"ARV_QuadSel_Paste_Active"},
    {IDQS_Rotate, L"ARV_QuadSel_Rotate", L"ARV_QuadSel_Rotate"},
    {IDQS_Deselect, L"ARV_QuadSel_Deselect", L"ARV_QuadSel_Deselect"},
    {IDQS_SelectAll, L"TerrainEdit_QuadSelect", L"TerrainEdit_QuadSelect"},
    {IDQS_Convert, L"TerrainTesselation_Increase", L"TerrainTesselation_Increase"},
    {IDQS_Offset, L"TerrainEditor_ShiftLayerUp", L"TerrainEditor_ShiftLayerUp_Pressed"},
};

// Tool button aButton's bitmap name: "TerrainEdit_" and the tool's name
// without spaces or a leading "Terrain " ("Quad Select": QuadSelect,
// "Terrain Speckle": Speckle), "_Active" for the active look; buttons
// without a tool share "TerrainEdit_None".
std::wstring TerrainToolBitmap(std::int32_t aButton, bool aActive);

// The file of bitmap aName.
std::filesystem::path PanelBitmapFile(const std::wstring& aName);
