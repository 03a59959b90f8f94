// The terrain editor panel's Quad Selection group: fourteen buttons, three
// paste-mode radios and six option boxes that send the group's ids
// (QuadSelectionIds.h) to the editor's command registry, and the Save and
// Load buttons' file dialogs over the selection's files. One modeless panel
// per editor run, opened by the terrain editing mode's command. Main
// thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/terrain/TerrainBrushRows.h"
#include "editor/terrain/TerrainToolButtons.h"

#include <array>
#include <string>

class FEditorRegistry;
class wxBitmapButton;
class wxChoice;
class wxComboBox;
class wxSlider;
class wxToggleButton;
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

    // The window id of the control sending aCommand (a group, tool, row
    // or preset id): the toolkit takes ids below 32767 only.
    static int WindowIdOf(std::int32_t aCommand);

    // Who answers the panel's questions (the Save and Load files): the
    // editor's frame, or a test's scripted answers.
    void SetUI(FEditorUI& aUI);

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
    // A file through the UI's export (aSave) or import question, starting
    // at aName in ImportExportFolder; false on Cancel.
    bool AskFile(bool aSave, const wchar_t* aTitle, const wchar_t* aWildcard, const wchar_t* aName, std::string& aPath);
    void Save();
    void Load();
    void ApplyPreset(int aPreset);
    void SavePreset(int aPreset);

    FEditorRegistry& mRegistry;
    UUnrealEdEngine& mEditor;
    FEditorUI* mUI;
    FTerrainBrushRows mRows;
    std::array<wxSlider*, FTerrainBrushRows::NumRows> mSliders{};
    std::array<wxComboBox*, FTerrainBrushRows::NumRows> mBoxes{};
    std::array<wxToggleButton*, FTerrainEditOptions::NumBrushPresets> mPresets{};
    struct FToolButton
    {
        wxBitmapButton* Button = nullptr;
        wxBitmap Normal;
        wxBitmap Active;
        bool bActive = false;
    };
    std::array<FToolButton, NumTerrainToolButtons> mTools{};
    wxChoice* mPaintLayer = nullptr;
};
