// The terrain editor panel's Quad Selection group: fourteen buttons, three
// paste-mode radios and six option boxes that send the group's ids
// (QuadSelectionIds.h) to the editor's command registry, and the Save and
// Load buttons' file dialogs over the selection's files. One modeless panel
// per editor run, opened by the terrain editing mode's command. Main
// thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/terrain/TerrainBrushRows.h"

#include <array>

class FEditorRegistry;
class wxComboBox;
class wxSlider;
class FEditorUI;
class UUnrealEdEngine;

class WxTerrainEditor final : public wxFrame
{
public:
    WxTerrainEditor(wxWindow* aParent, FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor, FEditorUI& aUI);

    // The open panel, or null.
    static WxTerrainEditor* Get();
    // Opens (or raises) the panel over aParent.
    static WxTerrainEditor* Show(wxWindow* aParent, FEditorRegistry& aRegistry, UUnrealEdEngine& aEditor, FEditorUI& aUI);

    // The folder the Save and Load dialogs start in.
    wxString ImportExportFolder;

private:
    void OnControl(wxCommandEvent& aEvent);
    void OnUpdate(wxUpdateUIEvent& aEvent);
    void OnClose(wxCloseEvent& aEvent);
    void OnSlider(wxCommandEvent& aEvent);
    void OnBoxText(wxCommandEvent& aEvent);
    // The rows' controls show mRows; the mode's settings and options take them.
    void ShowRows();
    wxSizer* MakeRows(wxWindow* aParent);
    void Save();
    void Load();

    FEditorRegistry& mRegistry;
    UUnrealEdEngine& mEditor;
    FEditorUI& mUI;
    FTerrainBrushRows mRows;
    std::array<wxSlider*, FTerrainBrushRows::NumRows> mSliders{};
    std::array<wxComboBox*, FTerrainBrushRows::NumRows> mBoxes{};
};
