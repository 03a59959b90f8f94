// The frame's command line, in the right part of its status bar (so the
// views keep their size; the bar owns it): a designer types an
// editor command ("CREATE SPAWNPOINTSET", "MAP SPLIT_TO_10x10", "STAT FPS")
// and Enter runs it through the editor's exec (while a level plays, the
// play's command hook first). What the command wrote, or that no command
// has those words, shows beside the line and goes to the editor log. Up and
// Down walk the commands typed before. Main thread only.
#pragma once

#include "editor/WxHeaders.h"

#include "platform/engine/Core.h"

#include <vector>

class UUnrealEdEngine;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;

class WxEditorCommandLine final : public wxPanel
{
public:
    WxEditorCommandLine(wxStatusBar& aBar, UUnrealEdEngine& aEditor);

    // Runs aLine as Enter does; true when the command did what it was asked.
    bool Run(const FString& aLine);
    wxTextCtrl& GetEntry() const { return *mEntry; }
    // What the last command wrote, its lines joined.
    FString GetLastOutput() const { return mLastOutput; }

private:
    void OnEnter(wxCommandEvent& aEvent);
    void OnKey(wxKeyEvent& aEvent);
    // Takes the right part of the bar, as wide as it leaves room for.
    void Place();

    wxStatusBar& mBar;
    UUnrealEdEngine& mEditor;
    wxTextCtrl* mEntry = nullptr;
    wxStaticText* mOutput = nullptr;
    FString mLastOutput;
    std::vector<FString> mHistory;
    // Where Up and Down stand in mHistory; its size: past the newest.
    std::size_t mHistoryAt = 0;
};
