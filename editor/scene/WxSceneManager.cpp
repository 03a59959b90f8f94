/*
 * Shows the scene manager's model in a frame and feeds the user's input back to it. The controls
 * write into mModel's filters; a full refill rebuilds the type list, has the model gather its rows
 * and lets ShowRows copy them into the list control. List items and model rows share their
 * indexes, which is how PickedRows can name rows to the model. A map change refills the window as
 * well, and ShowSceneManager keeps to a single window.
 */
#include "editor/scene/WxSceneManager.h"

#include "platform/engine/UnClass.h"
#include "platform/engine/UnLocalize.h"

#include <algorithm>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    // The one open window, not owned here: the toolkit deletes the frame, and its destructor
    // clears this so that the next request makes a new one.
    WxSceneManager* GWindow = nullptr;

    constexpr int ColumnWidth = 110;
    // An empty column stays wide enough to be seen and widened.
    constexpr int MinColumnWidth = 60;

    wxString Text(const wchar_t* aKey)
    {
        return wxString(Localize(L"UnrealEd", aKey, L"UnrealEd").c_str());
    }
}

WxSceneManager::WxSceneManager(wxWindow* aParent, UUnrealEdEngine& aEditor)
    : wxFrame(aParent, wxID_ANY, wxT("Scene Manager"), wxDefaultPosition, wxSize(1040, 560),
              // Not floating on the editor: a window kept over its parent is
              // minimised with it, taking the whole editor down.
              wxDEFAULT_FRAME_STYLE),
      mModel(aEditor)
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    BuildFilterRow(*root);
    BuildSpawnPointRows(*root);
    mGrid = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    for (std::size_t column = 0; column < FSceneManager::ColumnCount; ++column)
        mGrid->AppendColumn(Text(FSceneManager::ColumnKeys[column]), wxLIST_FORMAT_LEFT, ColumnWidth);
    root->Add(mGrid, 1, wxEXPAND | wxALL, 2);
    SetSizer(root);
    // The event comes for each item that becomes selected, so the whole selection is read again
    // each time rather than the one item.
    mGrid->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { mModel.OnRowsPicked(PickedRows()); });
    GCallbackEvent->Register(CALLBACK_MapChange, this);
    PopulateGrid();
}

WxSceneManager::~WxSceneManager()
{
    // Left registered, the callback would call into a destroyed window.
    GCallbackEvent->Unregister(CALLBACK_MapChange, this);
    if (GWindow == this)
        GWindow = nullptr;
}

void WxSceneManager::BuildFilterRow(wxSizer& aRoot)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    mTypeList = new wxChoice(this, wxID_ANY);
    mNameFilter = new wxTextCtrl(this, wxID_ANY);
    mShowBrushes = new wxCheckBox(this, wxID_ANY, Text(L"ShowBrushes"));
    auto* refresh = new wxButton(this, wxID_ANY, Text(L"Refresh"));
    auto* focus = new wxButton(this, wxID_ANY, Text(L"Focus"));
    mAutoFocus = new wxCheckBox(this, wxID_ANY, Text(L"AutoFocus"));
    for (wxWindow* control : std::initializer_list<wxWindow*>{mTypeList, mNameFilter, mShowBrushes, refresh, focus, mAutoFocus})
        row->Add(control, control == mNameFilter ? 1 : 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    aRoot.Add(row, 0, wxEXPAND);
    mTypeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int chosen = mTypeList->GetSelection();
        // Entry 0 is "all actors", so entry 3 stands for mTypes[2]; no choice (-1) also lists
        // every class.
        mModel.TypeFilter = chosen > 0 ? mTypes[static_cast<std::size_t>(chosen - 1)] : nullptr;
        PopulateGrid();
    });
    mNameFilter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        mModel.NameFilter = mNameFilter->GetValue().ToStdWstring();
        PopulateGrid();
    });
    mShowBrushes->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        mModel.bShowBrushes = mShowBrushes->GetValue();
        PopulateGrid();
    });
    refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PopulateGrid(); });
    focus->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mModel.SelectGridActors(PickedRows()); });
    mAutoFocus->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { mModel.bAutoFocus = mAutoFocus->GetValue(); });
}

void WxSceneManager::BuildSpawnPointRows(wxSizer& aRoot)
{
    struct FRowDef
    {
        const wchar_t* Label;
        int Id;
        FString FSpawnPointFilter::*Box;
        void (FSceneManager::*Enter)();
    };
    // The labels are localisation keys: a raw key is no label for a designer.
    static const FRowDef Rows[] = {
        {L"SceneManager_PlacebenchID", IdPlacebenchIdBox, &FSpawnPointFilter::PlacebenchIdBox, &FSceneManager::OnPlacebenchIdEnter},
        {L"SceneManager_SystemID", IdSystemIdBox, &FSpawnPointFilter::SystemIdBox, &FSceneManager::OnSystemIdEnter},
        {L"SceneManager_Annotation", IdAnnotationBox, &FSpawnPointFilter::AnnotationBox, &FSceneManager::OnAnnotationEnter},
    };
    // The handlers keep a reference to def after this function returns, which works because Rows
    // is static.
    for (const FRowDef& def : Rows)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, Text(def.Label)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
        // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER.
        auto* box = new wxTextCtrl(this, def.Id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        row->Add(box, 1, wxALL, 1);
        aRoot.Add(row, 0, wxEXPAND);
        // The box's text makes its id filter active before any Enter.
        box->Bind(wxEVT_TEXT, [this, box, &def](wxCommandEvent&) { mModel.SpawnPoints.*def.Box = box->GetValue().ToStdWstring(); });
        // The model's Enter handler refills its rows; the grid shows them.
        Bind(wxEVT_TEXT_ENTER, [this, &def](wxCommandEvent&) {
            (mModel.*def.Enter)();
            ShowRows();
        }, def.Id);
    }
}

void WxSceneManager::FillTypes()
{
    mTypes = mModel.GetActorClasses();
    // Read before Clear, which drops the selection.
    const int chosen = mTypeList->GetSelection();
    const UClass* kept = chosen > 0 && static_cast<std::size_t>(chosen) <= mTypes.size() ? mModel.TypeFilter : nullptr;
    mTypeList->Clear();
    mTypeList->Append(Text(L"AllActors"));
    int select = 0;
    for (std::size_t index = 0; index < mTypes.size(); ++index)
    {
        mTypeList->Append(wxString(mTypes[index]->GetName().c_str()));
        // The choice is found again by class, not by position, since new classes may sort in
        // before it. The class at index 1 is entry 2.
        if (mTypes[index] == kept)
            select = static_cast<int>(index) + 1;
    }
    mTypeList->SetSelection(select);
    // SetSelection sends no event, so the model's filter is reset here to agree with a list that
    // shows all actors.
    if (select == 0)
        mModel.TypeFilter = nullptr;
}

void WxSceneManager::PopulateGrid()
{
    // Comes first because it may drop the type filter that the model's refill then uses.
    FillTypes();
    mModel.PopulateGrid();
    ShowRows();
}

void WxSceneManager::ShowRows()
{
    mGrid->DeleteAllItems();
    long item = 0;
    for (const FSceneManager::FRow& row : mModel.GetRows())
    {
        // InsertItem makes the line with its first column; the other columns can be set only after
        // that. Lines go in row order and are not sorted later, so item n is row n.
        mGrid->InsertItem(item, wxString(row.Columns[0].c_str()));
        for (std::size_t column = 1; column < FSceneManager::ColumnCount; ++column)
            mGrid->SetItem(item, static_cast<int>(column), wxString(row.Columns[column].c_str()));
        ++item;
    }
    // Each column as wide as its widest text or its heading, so no name is cut off.
    for (int column = 0; column < static_cast<int>(FSceneManager::ColumnCount); ++column)
    {
        mGrid->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
        const int heading = mGrid->GetColumnWidth(column);
        // Measured a second time because each mode replaces the width: a heading of 80 over text
        // of 45 gives 80, and a heading of 40 over text of 30 gives the minimum, 60.
        mGrid->SetColumnWidth(column, wxLIST_AUTOSIZE);
        mGrid->SetColumnWidth(column, std::max({heading, mGrid->GetColumnWidth(column), MinColumnWidth}));
    }
}

std::vector<std::size_t> WxSceneManager::PickedRows() const
{
    std::vector<std::size_t> rows;
    // Starting from -1 includes the first item, and getting -1 back means there are no more. The
    // indexes come out ascending and hold until the next ShowRows.
    for (long item = mGrid->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = mGrid->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<std::size_t>(item));
    return rows;
}

void WxSceneManager::Send(ECallbackEventType aType)
{
    if (aType == CALLBACK_MapChange)
        PopulateGrid();
}

void ShowSceneManager(wxWindow* aParent, UUnrealEdEngine& aEditor)
{
    // aParent and aEditor count only when the window is made; later calls bring the same window
    // forward and refill it.
    if (GWindow == nullptr)
        GWindow = new WxSceneManager(aParent, aEditor);
    GWindow->Show();
    GWindow->Raise();
    GWindow->PopulateGrid();
}
