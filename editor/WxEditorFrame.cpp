#include "editor/WxEditorFrame.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/EditorMapGuard.h"
#include "editor/EditorMenus.h"
#include "editor/EditorRegistry.h"
#include "editor/WxBrowser.h"
#include "editor/WxBuildFeedback.h"
#include "editor/WxContentBrowser.h"
#include "editor/WxEditorCommandLine.h"
#include "editor/WxEditorDialogs.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxModeBar.h"
#include "editor/WxRandomActorSettings.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnWorld.h"

#include "editor/WxHeaders.h"

#include <wx/clipbrd.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    WxEditorFrame::FSaveAnswerer GSaveAnswerer = nullptr;
    WxEditorFrame::FServiceStateSource GServiceState = nullptr;

    // The frame's size at start: the viewport gets the most of it.
    constexpr int FrameWidth = 1280;
    constexpr int FrameHeight = 900;
    constexpr int BrowserWidth = 280;

    wxString Text(const wchar_t* aKey)
    {
        return *aKey == L'\0' ? wxString() : wxString(Localize(L"UnrealEd", aKey, L"UnrealEd").c_str());
    }

    // A menu entry's text with its shortcut, which the menu shows at the right.
    wxString MenuText(const FString& aLabel, std::int32_t aId)
    {
        const FString keys = AcceleratorOf(aId);
        return wxString((keys.empty() ? aLabel : aLabel + L"\t" + keys).c_str());
    }

    // Every shortcut of the table, also those no menu entry shows (Ctrl+Shift+Z).
    wxAcceleratorTable Accelerators()
    {
        std::vector<wxAcceleratorEntry> entries;
        for (const FAcceleratorDef& accelerator : EditorAccelerators())
        {
            wxAcceleratorEntry entry;
            if (entry.FromString(wxString(accelerator.Keys)))
            {
                entry.Set(entry.GetFlags(), entry.GetKeyCode(), accelerator.Id);
                entries.push_back(entry);
            }
        }
        return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
    }

    wxBitmap ToolBitmap(const wchar_t* aName)
    {
        const std::filesystem::path file = FObjectPath::GetContentRoot() / "EditorResources" / "Bitmaps" /
                                           (appToUTF8(aName) + ".png");
        wxBitmap bitmap;
        if (!bitmap.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG))
        {
            debugf("Warning", "Toolbar bitmap %s is missing", file.string().c_str());
            bitmap = wxBitmap(16, 16);
        }
        return bitmap;
    }
}

WxEditorFrame::WxEditorFrame(UUnrealEdEngine& aEditor, FEditorRegistry& aRegistry)
    : wxFrame(nullptr, wxID_ANY, wxT("ARV Editor"), wxDefaultPosition, wxSize(FrameWidth, FrameHeight)),
      mEditor(aEditor), mRegistry(aRegistry), mFeedback(std::make_unique<WxBuildFeedback>(*this, aEditor))
{
    BuildMenuBar();
    SetAcceleratorTable(Accelerators());
    BuildToolBar();
    CreateStatusBar(3);
    const int statusWidths[] = {-1, 200, 240};
    SetStatusWidths(3, statusWidths);
    // The command line sits in the right part of the first field.
    new WxEditorCommandLine(*GetStatusBar(), mEditor);
    // The centre holds the current mode's bar (none by default) over the
    // browser and viewport; without a bar the split fills it whole.
    mCentre = new wxWindow(this, wxID_ANY);
    mCentreRows = new wxBoxSizer(wxVERTICAL);
    mSplit = new wxSplitterWindow(mCentre, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    mBrowser = new WxContentBrowser(mSplit, mEditor, mRegistry);
    mViewport = new WxLevelViewport(mSplit, *this, mEditor);
    mSplit->SplitVertically(mBrowser, mViewport, BrowserWidth);
    mSplit->SetMinimumPaneSize(100);
    mCentreRows->Add(mSplit, 1, wxEXPAND);
    mCentre->SetSizer(mCentreRows);
    mDock = std::make_unique<WxBrowserDock>(*this, *mCentre);
    BindFrameCommands();
    Bind(wxEVT_MENU, &WxEditorFrame::OnCommand, this);
    Bind(wxEVT_TOOL, &WxEditorFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &WxEditorFrame::OnUpdateUI, this);
    Bind(wxEVT_CLOSE_WINDOW, &WxEditorFrame::OnClose, this);
    Bind(wxEVT_IDLE, &WxEditorFrame::OnIdle, this);
    for (ECallbackEventType type : {CALLBACK_MapChange, CALLBACK_RefreshLevelViews})
        GCallbackEvent->Register(type, this);
    mEditor.ModeTools.AddModeListener(this);
    mGuard = std::make_unique<FEditorMapGuard>(mEditor, *this);
    mMapSettings = std::make_unique<FEditorMapSettings>(mEditor, *this);
    UpdateTitle();
}

WxEditorFrame::~WxEditorFrame()
{
    mMapSettings.reset();
    mEditor.ModeTools.RemoveModeListener(this);
    // The bars go with the frame: no mode may point at them afterwards.
    for (const std::unique_ptr<FEdMode>& mode : mEditor.ModeTools.GetModes())
        if (mode->GetModeBar() != nullptr && IsDescendant(mode->GetModeBar()))
            mode->SetModeBar(nullptr);
    mDock.reset();
    mGuard.reset();
    for (ECallbackEventType type : {CALLBACK_MapChange, CALLBACK_RefreshLevelViews})
        GCallbackEvent->Unregister(type, this);
}

void WxEditorFrame::AppendEntries(wxMenu& aMenu, const std::vector<FMenuEntry>& aEntries,
                                  const std::function<FString(const FMenuEntry&)>& aLabel) const
{
    std::vector<wxMenu*> open{&aMenu};
    std::vector<const FMenuEntry*> submenuOf;
    for (const FMenuEntry& entry : aEntries)
    {
        switch (entry.Kind)
        {
        case FMenuEntry::EKind::Item:
        {
            const wxString help = entry.bPlainText ? wxString(entry.Help.c_str()) : Text(entry.Help.c_str());
            wxMenuItem* item = open.back()->Append(entry.Id, MenuText(aLabel(entry), entry.Id), help,
                                                   entry.bCheck ? wxITEM_CHECK : wxITEM_NORMAL);
            item->Enable(mRegistry.Commands.GetState(entry.Id, mEditor).Enabled);
            break;
        }
        case FMenuEntry::EKind::Separator:
            open.back()->AppendSeparator();
            break;
        case FMenuEntry::EKind::BeginSubmenu:
            open.push_back(new wxMenu);
            submenuOf.push_back(&entry);
            break;
        case FMenuEntry::EKind::EndSubmenu:
        {
            wxMenu* done = open.back();
            open.pop_back();
            open.back()->AppendSubMenu(done, wxString(aLabel(*submenuOf.back()).c_str()));
            submenuOf.pop_back();
            break;
        }
        }
    }
}

void WxEditorFrame::BuildMenuBar()
{
    auto* bar = new wxMenuBar;
    const auto label = [](const FMenuEntry& aEntry) {
        return aEntry.bPlainText ? aEntry.Label : Localize(L"UnrealEd", aEntry.Label.c_str(), L"UnrealEd");
    };
    for (const FMenuDef& menuDef : EditorMainMenu())
    {
        auto* menu = new wxMenu;
        AppendEntries(*menu, menuDef.Entries, label);
        bar->Append(menu, Text(menuDef.Title));
    }
    SetMenuBar(bar);
}

void WxEditorFrame::BuildToolBar()
{
    wxToolBar* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    for (const FToolDef& tool : EditorMainToolbar())
    {
        if (tool.Kind == FToolDef::EKind::Separator)
        {
            toolbar->AddSeparator();
            continue;
        }
        const wxBitmap bitmap = ToolBitmap(tool.Bitmap);
        // A check tool shows the same picture when disabled.
        toolbar->AddTool(tool.Id, wxEmptyString, bitmap, bitmap,
                         tool.Kind == FToolDef::EKind::Check ? wxITEM_CHECK : wxITEM_NORMAL, Text(tool.Tooltip));
    }
    toolbar->Realize();
}

void WxEditorFrame::BindFrameCommands()
{
    FEditorCommandRegistry& commands = mRegistry.Commands;
    commands.Bind(IDM_EXIT, [this](FEditorCommandContext&) { Close(); });
    commands.Bind(IDM_RANDOM_SETTINGS, [this](FEditorCommandContext& aContext) {
        RunRandomActorSettingsWizard(this, aContext.Editor);
    });
    commands.Bind(IDM_CONTENT_BROWSER, [this](FEditorCommandContext&) { mBrowser->Relist(); });
}

void WxEditorFrame::RunCommand(int aId)
{
    // A new or another map replaces the world: its unsaved work is asked about first.
    const bool replacesWorld = aId == IDM_NEW || aId == IDM_OPEN;
    if (replacesWorld && mRegistry.Commands.GetState(aId, mEditor).Enabled && !ConfirmLosingWork())
        return;
    FEditorCommandContext context{aId, mEditor, *this, mClickLocation};
    if (!mRegistry.Commands.Execute(context))
        debugf("Editor", "Command %d has no handler in this program", aId);
    // A new map has nothing to save until it is edited.
    else if (aId == IDM_NEW)
        mEditor.MarkWorldSaved();
}

void WxEditorFrame::OnCommand(wxCommandEvent& aEvent)
{
    if (!IsEditorCommandId(aEvent.GetId()))
    {
        aEvent.Skip();
        return;
    }
    RunCommand(aEvent.GetId());
}

void WxEditorFrame::OnUpdateUI(wxUpdateUIEvent& aEvent)
{
    // Only the frame's own menus and tools are its commands: a window of its
    // own (the content browser's menu, a page's controls) that asks with an
    // id in the commands' range keeps the state its own handlers give it.
    const wxObject* source = aEvent.GetEventObject();
    const auto* menu = dynamic_cast<const wxMenu*>(source);
    const bool ours = source == GetToolBar() || source == this || (menu != nullptr && menu->GetWindow() == this);
    if (!IsEditorCommandId(aEvent.GetId()) || !ours)
    {
        aEvent.Skip();
        return;
    }
    const FEditorCommandState state = mRegistry.Commands.GetState(aEvent.GetId(), mEditor);
    aEvent.Enable(state.Enabled);
    if (!state.Label.empty())
        aEvent.SetText(MenuText(state.Label, aEvent.GetId()));
    if (aEvent.IsCheckable())
        aEvent.Check(state.Checked);
}

void WxEditorFrame::ShowContextMenu(wxWindow* aWindow, const wxPoint& aAt, const FVector& aClicked)
{
    mClickLocation = aClicked;
    const FSelectionFacts facts = GatherSelectionFacts(mEditor);
    wxMenu menu;
    AppendEntries(menu, BuildContextMenu(facts), [&facts](const FMenuEntry& aEntry) { return ContextMenuLabel(aEntry, facts); });
    // The choice comes back as a menu event to the frame's table.
    PopupMenu(&menu, ScreenToClient(aWindow->ClientToScreen(aAt)));
}

void WxEditorFrame::ShowMessage(const FString& aText)
{
    appMsgf("%s", appToUTF8(aText).c_str());
}

bool WxEditorFrame::CopyToClipboard(const FString& aText)
{
    if (!wxTheClipboard->Open())
        return false;
    const bool set = wxTheClipboard->SetData(new wxTextDataObject(wxString(aText.c_str())));
    // The text stays on the clipboard after the editor has gone.
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return set;
}


bool WxEditorFrame::AskText(const FString& aTitle, const FString& aCaption, FString& aText)
{
    wxTextEntryDialog dialog(this, wxString(aCaption.c_str()), wxString(aTitle.c_str()), wxString(aText.c_str()));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    aText = dialog.GetValue().ToStdWstring();
    return true;
}

bool WxEditorFrame::AskYesNo(const FString& aQuestion)
{
    return wxMessageBox(wxString(aQuestion.c_str()), wxTheApp->GetAppDisplayName(), wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

bool WxEditorFrame::AskPackageGroupName(FString& aPackage, FString& aGroup, FString& aName)
{
    return RunPackageGroupNameDialog(this, aPackage, aGroup, aName);
}

bool WxEditorFrame::AskExportFile(const FString& aTitle, const FString& aWildcard, FString& aPath)
{
    // The file chosen is a name pattern (the export adds to it), so it need
    // not exist and is not the one replaced.
    const std::filesystem::path start(aPath);
    wxFileDialog dialog(this, aTitle, start.parent_path().wstring(), start.filename().wstring(), aWildcard, wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    aPath = dialog.GetPath().ToStdWstring();
    return true;
}

bool WxEditorFrame::AskImportFile(const FString& aTitle, const FString& aWildcard, FString& aPath)
{
    const std::filesystem::path start(aPath);
    wxFileDialog dialog(this, aTitle, start.parent_path().wstring(), start.filename().wstring(), aWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    aPath = dialog.GetPath().ToStdWstring();
    return true;
}

bool WxEditorFrame::AskMapFile(bool aSave, FString& aPath)
{
    const std::filesystem::path folder = FObjectPath::GetContentRoot() / appToUTF8(UUnrealEdEngine::GetMapPath());
    const std::string extension = appToUTF8(appMapExtension()).substr(1);
    wxFileDialog dialog(this, DialogTitle(aSave ? L"SaveAsE" : L"OpenE"), wxString::FromUTF8(folder.string()),
                        wxEmptyString, wxString::FromUTF8("Maps (*." + extension + ")|*." + extension),
                        aSave ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    aPath = dialog.GetPath().ToStdWstring();
    return true;
}

void WxEditorFrame::RefreshViews()
{
    UpdateTitle();
    if (mBrowser != nullptr)
        mBrowser->Relist();
}

void WxEditorFrame::BeginProgress(const FString& aTitle, bool aCancellable)
{
    mFeedback->BeginProgress(aTitle, aCancellable);
}

bool WxEditorFrame::UpdateProgress(const FString& aText, std::int32_t aDone, std::int32_t aTotal)
{
    return mFeedback->UpdateProgress(aText, aDone, aTotal);
}

void WxEditorFrame::EndProgress()
{
    mFeedback->EndProgress();
}

void WxEditorFrame::ShowList(const FString& aTitle, const std::vector<FString>& aLines)
{
    mFeedback->ShowList(aTitle, aLines);
}

bool WxEditorFrame::AskLightingOptions(FLightingOptions& aOptions)
{
    return mFeedback->AskLightingOptions(aOptions);
}

void WxEditorFrame::RestartAutoSave()
{
    mFeedback->RestartAutoSave();
}

void WxEditorFrame::Send(ECallbackEventType aType)
{
    if (aType == CALLBACK_MapChange || aType == CALLBACK_RefreshLevelViews)
        UpdateTitle();
}

void WxEditorFrame::AttachModeBar(FEdMode& aMode, WxModeBar* aBar)
{
    if (aBar == nullptr)
        return;
    aMode.SetModeBar(aBar);
    aBar->ModeAttached(aMode);
    // Across the top of the centre, hidden: a hidden row takes no space.
    aBar->Hide();
    aBar->Reparent(mCentre);
    mCentreRows->Insert(0, aBar, 0, wxEXPAND);
    mCentre->Layout();
    ShowModeBarOf(mEditor.ModeTools.GetCurrentMode());
}

void WxEditorFrame::CurrentModeChanged(FEdMode*, FEdMode* aNew)
{
    ShowModeBarOf(aNew);
}

void WxEditorFrame::OnIdle(wxIdleEvent& aEvent)
{
    ShowModeBarOf(mEditor.ModeTools.GetCurrentMode());
    // Edits that send no notice (a property set) show here; the map's file
    // (and its lock) changes only with a notice.
    UpdateTitle(false);
    aEvent.Skip();
}

void WxEditorFrame::ShowModeBarOf(const FEdMode* aMode)
{
    WxModeBar* bar = aMode != nullptr ? aMode->GetModeBar() : nullptr;
    // A bar set on a mode without AttachModeBar has no row: none is shown.
    if (bar != nullptr && mCentreRows->GetItem(bar) == nullptr)
        bar = nullptr;
    if (bar == mShownModeBar)
        return;
    if (mShownModeBar != nullptr)
        mShownModeBar->Hide();
    if (bar != nullptr)
        bar->Show();
    mShownModeBar = bar;
    mCentre->Layout();
}

void WxEditorFrame::UpdateTitle(bool aSyncMap)
{
    if (aSyncMap && mGuard != nullptr)
        mGuard->Sync();
    const FString map = GWorld != nullptr && !GWorld->MapName.empty() ? GWorld->MapName : FString(L"Untitled");
    // A changed map is marked as editors mark one: an asterisk after its name.
    const wxString title((L"ARV Editor - " + map + (mEditor.IsWorldModified() ? L"*" : L"")).c_str());
    if (GetTitle() != title)
        SetTitle(title);
    UpdateStatus();
}

wxString WxEditorFrame::GetSaveStateText() const
{
    wxString text = mEditor.IsWorldModified() ? wxT("Changed") : wxT("Saved");
    if (const std::size_t assets = GetUnsavedAssets().size(); assets > 0)
        text << wxT(", ") << assets << (assets == 1 ? wxT(" asset not saved") : wxT(" assets not saved"));
    return text;
}

void WxEditorFrame::SetServiceStateSource(FServiceStateSource aSource)
{
    GServiceState = aSource;
}

wxString WxEditorFrame::GetContentServiceText()
{
    return GServiceState != nullptr ? GServiceState() : wxString(wxT("Content service: not in this program"));
}

void WxEditorFrame::UpdateStatus()
{
    wxStatusBar* bar = GetStatusBar();
    if (bar == nullptr || bar->GetFieldsCount() < 3)
        return;
    for (const auto& [field, text] : {std::pair{1, GetSaveStateText()}, std::pair{2, GetContentServiceText()}})
        if (bar->GetStatusText(field) != text)
            bar->SetStatusText(text, field);
}

void WxEditorFrame::SetSaveAnswerer(FSaveAnswerer aAnswerer)
{
    GSaveAnswerer = aAnswerer;
}

WxEditorFrame::ESaveAnswer WxEditorFrame::AskSaveChanges(const FString& aQuestion)
{
    if (GSaveAnswerer != nullptr)
        return GSaveAnswerer(aQuestion);
    const int chosen = RunSaveChangesDialog(this, wxString(aQuestion.c_str()));
    // Ended from outside (SIGTERM): nothing is saved.
    if (bCloseWithoutQuestion)
        return ESaveAnswer::Cancel;
    return chosen == wxID_SAVE ? ESaveAnswer::Save : chosen == wxID_NO ? ESaveAnswer::Discard : ESaveAnswer::Cancel;
}

bool WxEditorFrame::ConfirmLosingWork(bool aLeaving)
{
    const bool map = mEditor.IsWorldModified();
    const std::vector<UObject*> assets = aLeaving ? GetUnsavedAssets() : std::vector<UObject*>();
    if (bAsking || (!map && assets.empty()))
        return !bAsking;
    bAsking = true;
    const ESaveAnswer answer = AskSaveChanges(FEditorMapGuard::SaveChangesQuestion(map, assets));
    bAsking = false;
    switch (answer)
    {
    case ESaveAnswer::Discard:
        return true;
    case ESaveAnswer::Cancel:
        return false;
    case ESaveAnswer::Save:
        break;
    }
    if (map)
    {
        RunCommand(IDM_SAVE);
        // A Save As left with Cancel, or a save that failed (its message shown), keeps the work here.
        if (mEditor.IsWorldModified())
            return false;
    }
    FString failures;
    for (UObject* asset : assets)
        if (std::wstring error; !SaveEditedObject(*asset, error))
            failures += L"\n" + error;
    if (failures.empty())
        return true;
    ShowMessage(L"Not saved:" + failures);
    return false;
}

void WxEditorFrame::CloseWithoutQuestion()
{
    bCloseWithoutQuestion = true;
    // A modal dialog (the question itself, a file dialog) runs on the stack
    // of a handler of this frame: it is cancelled, and the frame closes once
    // that handler has returned, not under it.
    bool modal = bAsking;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog != nullptr && dialog->IsModal())
        {
            dialog->EndModal(wxID_CANCEL);
            modal = true;
        }
    if (modal)
        CallAfter(&WxEditorFrame::CloseWithoutQuestion);
    else
        Close(true);
}

void WxEditorFrame::OnClose(wxCloseEvent& aEvent)
{
    // A forced close (Close(true), a failed script) cannot stay: it is not asked about.
    if (!bCloseWithoutQuestion && aEvent.CanVeto() && !ConfirmLosingWork(true))
    {
        aEvent.Veto();
        return;
    }
    // The window goes; the engine's exit follows once the loop has ended.
    GIsRequestingExit = true;
    // The map is left: its view is kept for the next session (an end asked
    // for from outside keeps nothing).
    if (!bCloseWithoutQuestion)
        mMapSettings->MapLeft();
    // The map's lock goes with the window: the loop may end before the
    // frame object itself is deleted.
    mGuard.reset();
    aEvent.Skip();
}

std::vector<std::pair<FString, std::int32_t>> WxEditorFrame::GetPaneSizes() const
{
    return {{L"ContentBrowser", mSplit->GetSashPosition()}};
}

void WxEditorFrame::SetPaneSize(const FString& aPane, std::int32_t aSize)
{
    if (aPane == L"ContentBrowser")
        mSplit->SetSashPosition(aSize);
}

bool WxEditorFrame::SaveScreenshot(const std::filesystem::path& aFile, std::string& aError) const
{
    // Read from the X server itself: what stands over the frame (an open
    // menu, a dialog) and what the engine drew into its canvas included.
    const wxRect rect = GetScreenRect();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        aError = "no display to read the screen from";
        return false;
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                              static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        XCloseDisplay(display);
        aError = "the screen could not be read";
        return false;
    }
    FImageRGBA8 shot;
    shot.SizeX = rect.width;
    shot.SizeY = rect.height;
    shot.Pixels.resize(static_cast<std::size_t>(shot.SizeX) * static_cast<std::size_t>(shot.SizeY) * 4, 255);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.SizeX) +
                                    static_cast<std::size_t>(x)) * 4;
            shot.Pixels[at] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            shot.Pixels[at + 1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            shot.Pixels[at + 2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return appSavePNGFile(aFile.string(), shot, aError);
}
