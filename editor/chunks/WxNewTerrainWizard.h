// The new-terrain wizard's windows: page 1 ("ID_PAGE_NEWTERRAIN_1") the
// rectangle of chunks and the map's name (fixed to the world's own name
// when the world is chunked already), page 2 ("ID_PAGE_NEWTERRAIN_2") the
// layer setup; finishing runs FinishNewTerrainWizard. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/chunks/NewTerrainWizard.h"

#include <vector>

class FEditorUI;
struct FEditorCommandContext;
class UUnrealEdEngine;

class WxNewTerrain_Page1 final : public wxWizardPageSimple
{
public:
    WxNewTerrain_Page1(wxWizard* aParent, bool aChunkedWorld, const wxString& aWorldName);

    wxTextCtrl* XText = nullptr;
    wxTextCtrl* YText = nullptr;
    wxTextCtrl* ZText = nullptr;
    wxStaticText* XPatchesText = nullptr;
    wxStaticText* YPatchesText = nullptr;
    wxTextCtrl* XTerrainChunksText = nullptr;
    wxTextCtrl* YTerrainChunksText = nullptr;
    wxTextCtrl* MapFilePrefix = nullptr;
};

class WxNewTerrain_Page2 final : public wxWizardPageSimple
{
public:
    explicit WxNewTerrain_Page2(wxWizard* aParent);

    wxComboBox* LayerSetupCombo = nullptr;
    // What the combo's items after "None" stand for, in their order.
    std::vector<FNewTerrainLayerChoice> Choices;
};

class WxWizard_NewTerrain final : public wxWizard
{
public:
    WxWizard_NewTerrain(wxWindow* aParent, UUnrealEdEngine& aEditor, FEditorUI& aUI);
    // Shows the pages; true when the chunks were made and saved.
    bool Run();

private:
    UUnrealEdEngine& mEditor;
    FEditorUI& mUI;
    WxNewTerrain_Page1* mPage1 = nullptr;
    WxNewTerrain_Page2* mPage2 = nullptr;
};

// The menu's command: the wizard parented to the editor's frame, run and
// destroyed; false (said on the UI) without the frame.
bool RunNewTerrainWizard(FEditorCommandContext& aContext);
