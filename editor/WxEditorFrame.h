// The editor's main window: the main menu and toolbar (EditorMenus.h), the
// level viewport, the content browser, the browser window's docked pages
// (WxBrowserDock) and the status bar. Its event table
// sends every command id to the registry (FEditorCommandRegistry): an id
// without a handler is shown disabled. It is the editor's FEditorUI (its
// dialogs and message boxes) and listens to the engine's world and level
// notices to refresh its title and views. The current mode's bar, when it
// has one, stands under the toolbar across the frame; a mode without a
// bar leaves the frame's layout as it is. Main thread only.
#pragma once

#include "editor/EditorMenus.h"
#include "editor/EditorUI.h"
#include "editor/session/EditorMapSettings.h"
#include "platform/editor/UnEdModeTools.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnMath.h"

#include "editor/WxHeaders.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class FEditorMapGuard;
class FEditorRegistry;
class UUnrealEdEngine;
class WxBrowserDock;
class WxContentBrowser;
class WxLevelViewport;
class WxBuildFeedback;
class WxModeBar;
class wxBoxSizer;
class wxMenu;
class wxProgressDialog;
class wxToolBar;

class WxEditorFrame final : public wxFrame,
                            public FEditorUI,
                            public FCallbackEventDevice,
                            public FModeChangeListener,
                            public FEditorPanes
{
public:
    WxEditorFrame(UUnrealEdEngine& aEditor, FEditorRegistry& aRegistry);
    ~WxEditorFrame() override;

    // Runs the handler of aId, as a menu entry or tool would; New and Open
    // ask first when unsaved work would be lost.
    void RunCommand(int aId);
    // The viewport's context menu for the selection at aAt (aWindow's
    // coordinates); aClicked is the world point under the click.
    void ShowContextMenu(wxWindow* aWindow, const wxPoint& aAt, const FVector& aClicked);

    WxLevelViewport* GetLevelViewport() const { return mViewport; }
    WxContentBrowser* GetContentBrowser() const { return mBrowser; }
    UUnrealEdEngine& GetEditor() const { return mEditor; }
    // The browser window's pages, docked in the frame.
    WxBrowserDock& GetBrowserDock() const { return *mDock; }

    // aBar (a window of this frame) becomes aMode's bar, a row over the
    // browser and viewport shown only while aMode is current; a null aBar
    // changes nothing.
    void AttachModeBar(FEdMode& aMode, WxModeBar* aBar);
    // The bar on show: the current mode's; null when it has none.
    WxModeBar* GetShownModeBar() const { return mShownModeBar; }

    // What the question before unsaved work is lost gets back.
    enum class ESaveAnswer
    {
        Save,
        Discard,
        Cancel,
    };
    // Answers the question without showing it (scripted runs of other
    // subjects that end with edits); null shows it.
    using FSaveAnswerer = ESaveAnswer (*)(const FString& aQuestion);
    static void SetSaveAnswerer(FSaveAnswerer aAnswerer);
    // True when nothing unsaved is lost by going on: the world is not
    // modified, or the designer chose Discard, or Save and it was saved.
    // With aLeaving (the editor ends) the assets edited and not saved are
    // at stake too: named in the question, and saved with Save as the
    // content browser saves them. Another map keeps them open and edited.
    bool ConfirmLosingWork(bool aLeaving = false);
    // Ends the editor as File > Exit does, asking nothing and saving nothing
    // (the end asked for from outside: SIGTERM).
    void CloseWithoutQuestion();
    // "Saved" or "Changed", as the status bar shows it, and the count of
    // edited assets not saved ("Saved, 1 asset not saved").
    wxString GetSaveStateText() const;
    // The content service's state for the status bar ("Content service:
    // connected", ...), from the subject that holds its client.
    using FServiceStateSource = wxString (*)();
    static void SetServiceStateSource(FServiceStateSource aSource);
    static wxString GetContentServiceText();
    const FEditorMapGuard& GetMapGuard() const { return *mGuard; }

    // The frame as it is on the screen (with whatever stands over it: an
    // open menu, a dialog) as a PNG file; false with aError.
    bool SaveScreenshot(const std::filesystem::path& aFile, std::string& aError) const;

    void ShowMessage(const FString& aText) override;
    bool AskText(const FString& aTitle, const FString& aCaption, FString& aText) override;
    bool AskYesNo(const FString& aQuestion) override;
    bool AskPackageGroupName(FString& aPackage, FString& aGroup, FString& aName) override;
    bool AskMapFile(bool aSave, FString& aPath) override;
    bool AskExportFile(const FString& aTitle, const FString& aWildcard, FString& aPath) override;
    bool AskImportFile(const FString& aTitle, const FString& aWildcard, FString& aPath) override;
    void RefreshViews() override;
    bool CopyToClipboard(const FString& aText) override;
    void BeginProgress(const FString& aTitle, bool aCancellable = true) override;
    bool UpdateProgress(const FString& aText, std::int32_t aDone, std::int32_t aTotal) override;
    void EndProgress() override;
    void ShowList(const FString& aTitle, const std::vector<FString>& aLines) override;
    bool AskLightingOptions(FLightingOptions& aOptions) override;
    void RestartAutoSave() override;

    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

    // The old mode's bar hidden, the new one's shown, the frame laid out again.
    void CurrentModeChanged(FEdMode* aOld, FEdMode* aNew) override;

    // "ContentBrowser": the browser's width beside the viewport.
    std::vector<std::pair<FString, std::int32_t>> GetPaneSizes() const override;
    void SetPaneSize(const FString& aPane, std::int32_t aSize) override;
    const FEditorMapSettings& GetMapSettings() const { return *mMapSettings; }

private:
    // aEntries into aMenu, each labelled by aLabel and enabled as its handler says.
    void AppendEntries(wxMenu& aMenu, const std::vector<FMenuEntry>& aEntries,
                       const std::function<FString(const FMenuEntry&)>& aLabel) const;
    void BuildMenuBar();
    void BuildToolBar();
    void BindFrameCommands();
    // The title and status bar; with aSyncMap the map guard follows the world's map first.
    void UpdateTitle(bool aSyncMap = true);
    // Field 1: the map's save state; field 2: the content service.
    void UpdateStatus();
    ESaveAnswer AskSaveChanges(const FString& aQuestion);
    void OnCommand(wxCommandEvent& aEvent);
    void OnUpdateUI(wxUpdateUIEvent& aEvent);
    void OnClose(wxCloseEvent& aEvent);
    // Shows aMode's bar alone (none when it has none or it has no row).
    void ShowModeBarOf(const FEdMode* aMode);
    // A mode set past the mode tools (the editor's own paths go through
    // them) gets its bar on the next idle turn.
    void OnIdle(wxIdleEvent& aEvent);

    UUnrealEdEngine& mEditor;
    FEditorRegistry& mRegistry;
    WxLevelViewport* mViewport = nullptr;
    WxContentBrowser* mBrowser = nullptr;
    std::unique_ptr<WxBrowserDock> mDock;
    FVector mClickLocation;
    // The frame's centre pane: the mode bars' rows, then the split.
    wxWindow* mCentre = nullptr;
    wxBoxSizer* mCentreRows = nullptr;
    wxSplitterWindow* mSplit = nullptr;
    WxModeBar* mShownModeBar = nullptr;
    std::unique_ptr<FEditorMapGuard> mGuard;
    bool bCloseWithoutQuestion = false;
    // In the question already (a second close while it shows is not asked again).
    bool bAsking = false;
    std::unique_ptr<WxBuildFeedback> mFeedback;
    // Each map's camera and pane sizes; made last, it reads the panes.
    std::unique_ptr<FEditorMapSettings> mMapSettings;
};
