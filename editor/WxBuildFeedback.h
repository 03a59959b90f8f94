// What the frame shows of long commands: the progress dialog with Cancel,
// the map check's list, the lighting options and the automatic-save timer
// (EditorAutoSave.h). Unattended runs (UNATTENDED) show the progress dialog
// but no modal dialog: the list goes to the log and the lighting options
// are taken as they stand. Owned by the frame; main thread only.
#pragma once

#include "editor/EditorUI.h"

#include "editor/WxHeaders.h"

#include <memory>
#include <vector>

class UUnrealEdEngine;
class wxProgressDialog;
class wxTimer;

class WxBuildFeedback
{
public:
    WxBuildFeedback(wxWindow& aOwner, UUnrealEdEngine& aEditor);
    ~WxBuildFeedback();

    void BeginProgress(const FString& aTitle, bool aCancellable);
    bool UpdateProgress(const FString& aText, std::int32_t aDone, std::int32_t aTotal);
    void EndProgress();
    void ShowList(const FString& aTitle, const std::vector<FString>& aLines);
    bool AskLightingOptions(FLightingOptions& aOptions);
    void RestartAutoSave();

    // While a progress dialog is up, its updates run the event loop inside
    // the command: timers fire then, and what they do must wait (a scripted
    // session's steps, for one).
    static bool IsCommandRunning();

private:
    void AutoSave();

    wxWindow& mOwner;
    UUnrealEdEngine& mEditor;
    std::unique_ptr<wxProgressDialog> mProgress;
    std::unique_ptr<wxTimer> mAutoSave;
};
