// The launch application on wxWidgets: the engine runs inside the
// toolkit's event loop. OnInit initialises the engine; while the loop is
// idle the engine ticks, until the engine's request-exit flag is set, which
// ends the loop (without another tick). "WXWINDOWS" and "REMOTECONTROL"
// run this application alone; the editor's application derives from it.
// Message boxes (appMsgf) show as toolkit dialogs, or only in the log with
// "UNATTENDED". Main thread only.
#pragma once

#include "platform/editor/UnEdLaunch.h"

#include "editor/WxHeaders.h"

class WxLaunchApp : public wxApp
{
public:
    explicit WxLaunchApp(const FToolkitLaunch& aLaunch) : mLaunch(aLaunch) {}

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // The engine's result of its start-up (0: started).
    int GetInitResult() const { return mInitResult; }

protected:
    void Idle(wxIdleEvent& aEvent);

    FToolkitLaunch mLaunch;
    int mInitResult = 0;
};

// GToolkitLoop: runs the editor's application in editor mode, the launch
// application otherwise, inside the toolkit's entry. The exit code: the
// engine's start-up result, or the toolkit's.
int appRunToolkitLoop(void* aLaunch);
