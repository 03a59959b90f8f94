/*
 * Collects what the user enters on two wizard pages and passes it as one FNewTerrainFields to
 * FinishNewTerrainWizard, which reports back through a wx progress object. RunNewTerrainWizard
 * makes the wizard, calls Run and destroys it. The pages fill their controls from resources when
 * built, and Run reads them back once the pages have closed but before the wizard is destroyed.
 * Control pointers belong to the wx windows and are null when a control was not found.
 */
#include "editor/chunks/WxNewTerrainWizard.h"

#include "editor/EditorCommandRegistry.h"
#include "editor/EditorUI.h"
#include "editor/WxEditorDialogs.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/NewTerrainWizard.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnOutputDeviceError.h"
#include "platform/engine/UnWorld.h"

#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <vector>

namespace
{
    // The pages' size, pixels.
    constexpr int PageWidth = 300;
    constexpr int PageHeight = 260;

    // The progress list (a small window of lines beside the frame), the
    // frame's status line and the busy cursor of the slow task.
    class FWxNewTerrainProgress final : public FNewTerrainProgress
    {
    public:
        // A parent that is null or no wxFrame leaves mFrame null: no list is made and no status
        // line written, while the busy cursor still works.
        explicit FWxNewTerrainProgress(wxWindow* aFrame) : mFrame(dynamic_cast<wxFrame*>(aFrame)) {}
        ~FWxNewTerrainProgress() override
        {
            // wxBeginBusyCursor and wxEndBusyCursor must balance, so a task left without
            // EndSlowTask is closed here, and the list goes with it.
            HideList();
            if (mBusy)
                wxEndBusyCursor();
        }
        void ShowList() override
        {
            // The dialog is made at the first call only; a later call empties the same list and
            // shows it again.
            if (mDialog == nullptr && mFrame != nullptr)
            {
                mDialog = new wxDialog(mFrame, wxID_ANY, wxString(Localize(L"UnrealEd", L"MapCheck", L"UnrealEd").c_str()),
                                       wxDefaultPosition, wxSize(ListWidth, ListHeight), wxCAPTION | wxRESIZE_BORDER);
                mList = new wxListBox(mDialog, wxID_ANY);
            }
            if (mList != nullptr)
                mList->Clear();
            if (mDialog != nullptr)
                mDialog->Show();
        }
        void Status(const FString& aText) override
        {
            const wxString text(aText.c_str());
            if (mList != nullptr)
            {
                mList->Append(text);
                // Paints the new line at once: the work holds the main thread, so an ordinary
                // repaint would wait until it is over.
                mList->Update();
            }
            if (mFrame != nullptr && mFrame->GetStatusBar() != nullptr)
                mFrame->SetStatusText(text);
        }
        void BeginSlowTask(const FString& aTitle) override
        {
            // wx counts its busy cursors, while mBusy remembers just one. A second begin without
            // an end between them therefore changes the status text but not the cursor, and a
            // single EndSlowTask is enough.
            if (!mBusy)
                wxBeginBusyCursor();
            mBusy = true;
            Status(aTitle);
        }
        void EndSlowTask() override
        {
            if (mBusy)
                wxEndBusyCursor();
            mBusy = false;
        }
        void HideList() override
        {
            // The list box is a child of the dialog and is deleted with it, so both pointers are
            // cleared together; the next ShowList then builds a new pair.
            if (mDialog != nullptr)
                mDialog->Destroy();
            mDialog = nullptr;
            mList = nullptr;
        }

    private:
        static constexpr int ListWidth = 360;
        static constexpr int ListHeight = 240;
        wxFrame* mFrame = nullptr;
        wxDialog* mDialog = nullptr;
        wxListBox* mList = nullptr;
        bool mBusy = false;
    };

    // LoadPanel fills the page object that already exists instead of making one, so each page
    // calls this first in its constructor: controls can be looked up only after it.
    void LoadPage(wxWizardPageSimple& aPage, wxWizard* aParent, const char* aName)
    {
        if (!wxXmlResource::Get()->LoadPanel(&aPage, aParent, wxString::FromUTF8(aName)))
            appErrorf("WxNewTerrain: the panel %s is not in the editor's resources", aName);
    }
}

WxNewTerrain_Page1::WxNewTerrain_Page1(wxWizard* aParent, bool aChunkedWorld, const wxString& aWorldName)
{
    LoadPage(*this, aParent, "ID_PAGE_NEWTERRAIN_1");
    XText = RequireControl<wxTextCtrl>(*this, "IDEC_X", "XText != NULL");
    YText = RequireControl<wxTextCtrl>(*this, "IDEC_Y", "YText != NULL");
    ZText = RequireControl<wxTextCtrl>(*this, "IDEC_Z", "ZText != NULL");
    XPatchesText = RequireControl<wxStaticText>(*this, "IDEC_X_PATCHES", "XPatchesText != NULL");
    YPatchesText = RequireControl<wxStaticText>(*this, "IDEC_Y_PATCHES", "YPatchesText != NULL");
    XTerrainChunksText = RequireControl<wxTextCtrl>(*this, "IDEC_X_TERRAIN_CHUNKS", "XTerrainChunksText != NULL");
    YTerrainChunksText = RequireControl<wxTextCtrl>(*this, "IDEC_Y_TERRAIN_CHUNKS", "YTerrainChunksText != NULL");
    MapFilePrefix = RequireControl<wxTextCtrl>(*this, "IDEC_MAP_FILE_PREFIX", "MapFilePrefix != NULL");
    if (XText == nullptr || YText == nullptr || ZText == nullptr || XPatchesText == nullptr || YPatchesText == nullptr ||
        XTerrainChunksText == nullptr || YTerrainChunksText == nullptr || MapFilePrefix == nullptr)
        return;
    // The starting texts come from a default FNewTerrainFields, the same struct Run fills, so its
    // defaults are kept in one place. The two patch labels are fixed text that Run does not read.
    const FNewTerrainFields defaults;
    XText->SetValue(wxString(defaults.X.c_str()));
    YText->SetValue(wxString(defaults.Y.c_str()));
    ZText->SetValue(wxString(defaults.Z.c_str()));
    XPatchesText->SetLabel(wxT("100"));
    YPatchesText->SetLabel(wxT("100"));
    XTerrainChunksText->SetValue(wxString(defaults.XChunks.c_str()));
    YTerrainChunksText->SetValue(wxString(defaults.YChunks.c_str()));
    MapFilePrefix->SetValue(aChunkedWorld ? aWorldName : wxString());
    // Read-only stops typing only; Run takes the prefix from this control in both cases.
    MapFilePrefix->SetEditable(!aChunkedWorld);
}

WxNewTerrain_Page2::WxNewTerrain_Page2(wxWizard* aParent)
{
    LoadPage(*this, aParent, "ID_PAGE_NEWTERRAIN_2");
    LayerSetupCombo = RequireControl<wxComboBox>(*this, "IDCB_LAYER_SETUP", "LayerSetupCombo != NULL");
    if (LayerSetupCombo == nullptr)
        return;
    // "None" must be item 0 and the setups must follow in the order of Choices, because Run turns
    // item n into Choices[n - 1].
    LayerSetupCombo->Append(wxString(Localize(L"UnrealEd", L"None", L"UnrealEd").c_str()));
    Choices = ListTerrainLayerSetups();
    for (const FNewTerrainLayerChoice& choice : Choices)
        LayerSetupCombo->Append(wxString(choice.Label.c_str()));
    LayerSetupCombo->SetSelection(0);
}

WxWizard_NewTerrain::WxWizard_NewTerrain(wxWindow* aParent, UUnrealEdEngine& aEditor, FEditorUI& aUI)
    : wxWizard(aParent, wxID_ANY, wxString(Localize(L"UnrealEd", L"NewTerrain", L"UnrealEd").c_str())),
      mEditor(aEditor), mUI(aUI)
{
    const FString worldName = GWorld != nullptr ? GWorld->GetBaseMapName() : FString();
    // Both pages are children of the wizard and are destroyed with it, so they are never deleted
    // here.
    mPage1 = new WxNewTerrain_Page1(this, IsChunkedWorld(), wxString(worldName.c_str()));
    mPage2 = new WxNewTerrain_Page2(this);
    wxWizardPageSimple::Chain(mPage1, mPage2);
    SetPageSize(wxSize(PageWidth, PageHeight));
}

bool WxWizard_NewTerrain::Run()
{
    // RunWizard is modal and returns false when the user cancels; nothing has been changed by
    // then.
    if (!RunWizard(mPage1) || mPage1->MapFilePrefix == nullptr)
        return false;
    FNewTerrainFields fields;
    fields.X = mPage1->XText->GetValue().ToStdWstring();
    fields.Y = mPage1->YText->GetValue().ToStdWstring();
    fields.Z = mPage1->ZText->GetValue().ToStdWstring();
    fields.XChunks = mPage1->XTerrainChunksText->GetValue().ToStdWstring();
    fields.YChunks = mPage1->YTerrainChunksText->GetValue().ToStdWstring();
    fields.Prefix = mPage1->MapFilePrefix->GetValue().ToStdWstring();
    const int choice = mPage2->LayerSetupCombo != nullptr ? mPage2->LayerSetupCombo->GetSelection() : 0;
    // Item 0 and wxNOT_FOUND (-1) both leave LayerSetup at its default. Testing for at least 1
    // before the cast keeps -1 from turning into a huge index. With three setups, item 3 gives
    // Choices[2], and an item 4 would be refused.
    if (choice >= 1 && static_cast<std::size_t>(choice) <= mPage2->Choices.size())
        fields.LayerSetup = mPage2->Choices[static_cast<std::size_t>(choice) - 1].Layer;
    // Parented to the wizard's own parent, since the wizard's window is already closed while the
    // chunks are made.
    FWxNewTerrainProgress progress(GetParent());
    return FinishNewTerrainWizard(mEditor, mUI, fields, progress);
}

bool RunNewTerrainWizard(FEditorCommandContext& aContext)
{
    // A cast across to wxWindow: it succeeds only when the object behind the UI interface is a
    // window as well.
    auto* parent = dynamic_cast<wxWindow*>(&aContext.UI);
    if (parent == nullptr)
    {
        aContext.UI.ShowMessage(L"The new-terrain wizard opens in the editor's window only");
        return false;
    }
    // Made with new because wx windows end through Destroy, not delete; the result is taken before
    // that call.
    auto* wizard = new WxWizard_NewTerrain(parent, aContext.Editor, aContext.UI);
    const bool made = wizard->Run();
    wizard->Destroy();
    // Runs after a cancelled or failed wizard too.
    aContext.UI.RefreshViews();
    return made;
}
