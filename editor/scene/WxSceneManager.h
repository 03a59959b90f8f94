// The scene manager's window, a view on FSceneManager: the type list, the
// name filter and "ShowBrushes" in one row, the three spawn-point filter
// rows (their text boxes have the window ids 10010 to 10012 and act on
// Enter), Refresh, Focus and AutoFocus, and the grid of the listed actors
// in nine columns. The grid is refilled when the map changes. Opened from
// the View menu, made once and raised. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/scene/SceneManager.h"
#include "platform/engine/UnCallbackDevice.h"

class UUnrealEdEngine;
class wxCheckBox;
class wxChoice;
class wxListCtrl;

class WxSceneManager final : public wxFrame, public FCallbackEventDevice
{
public:
    static constexpr int IdPlacebenchIdBox = 10010;
    static constexpr int IdSystemIdBox = 10011;
    static constexpr int IdAnnotationBox = 10012;

    WxSceneManager(wxWindow* aParent, UUnrealEdEngine& aEditor);
    ~WxSceneManager() override;

    FSceneManager& GetModel() { return mModel; }
    // The model's rows into the grid (and the type list anew).
    void PopulateGrid();

    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

private:
    void BuildFilterRow(wxSizer& aRoot);
    void BuildSpawnPointRows(wxSizer& aRoot);
    void FillTypes();
    // The model's rows as they are.
    void ShowRows();
    std::vector<std::size_t> PickedRows() const;

    FSceneManager mModel;
    std::vector<UClass*> mTypes;
    wxChoice* mTypeList = nullptr;
    wxTextCtrl* mNameFilter = nullptr;
    wxCheckBox* mShowBrushes = nullptr;
    wxCheckBox* mAutoFocus = nullptr;
    wxListCtrl* mGrid = nullptr;
};

// The View menu's command.
void ShowSceneManager(wxWindow* aParent, UUnrealEdEngine& aEditor);
