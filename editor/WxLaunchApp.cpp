#include "editor/WxLaunchApp.h"

#include "editor/WxUnrealEdApp.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"

#include "editor/WxHeaders.h"

#include <clocale>

namespace
{
    // The last start-up's result: the application is gone once its entry returns.
    int GInitResult = 0;

    // The toolkit's own failed checks go to the log, not to a modal dialog.
    void LogToolkitAssert(const wxString& aFile, int aLine, const wxString& aFunction, const wxString& aCondition,
                          const wxString& aMessage)
    {
        debugf("Warning", "Toolkit check failed at %s:%d in %s: %s %s", aFile.utf8_str().data(), aLine,
               aFunction.utf8_str().data(), aCondition.utf8_str().data(), aMessage.utf8_str().data());
    }

    void ShowMessageBox(const std::string& aText)
    {
        if (ParseParam(appCmdLine(), L"UNATTENDED"))
            return;
        wxMessageBox(wxString::FromUTF8(aText), wxT("ARV"), wxOK | wxICON_INFORMATION);
    }
}

bool WxLaunchApp::OnInit()
{
    // The toolkit takes the user's locale; numbers in files, settings and
    // fields are read and written with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    GMessageBoxObserver = &ShowMessageBox;
    wxSetAssertHandler(&LogToolkitAssert);
    Bind(wxEVT_IDLE, &WxLaunchApp::Idle, this);
    mInitResult = GInitResult = mLaunch.InitEngine != nullptr ? mLaunch.InitEngine() : 1;
    if (mInitResult != 0)
    {
        debugf("Error", "The engine did not start (%d); the toolkit's application ends", mInitResult);
        return false;
    }
    return true;
}

int WxLaunchApp::OnRun()
{
    // A start-up that asked to end (a batch run) ends before any idle tick.
    if (GIsRequestingExit)
        return 0;
    return wxApp::OnRun();
}

int WxLaunchApp::OnExit()
{
    GMessageBoxObserver = nullptr;
    return wxApp::OnExit();
}

void WxLaunchApp::Idle(wxIdleEvent& aEvent)
{
    if (GIsRequestingExit)
    {
        ExitMainLoop();
        return;
    }
    if (mLaunch.TickEngine != nullptr)
        mLaunch.TickEngine();
    if (GIsRequestingExit)
        ExitMainLoop();
    else
        aEvent.RequestMore();
}

int appRunToolkitLoop(void* aLaunch)
{
    const FToolkitLaunch launch = aLaunch != nullptr ? *static_cast<const FToolkitLaunch*>(aLaunch) : FToolkitLaunch{};
    WxLaunchApp* app = GIsEditor ? new WxUnrealEdApp(launch) : new WxLaunchApp(launch);
    wxApp::SetInstance(app);
    // The toolkit sees no switch of ours: its own parser would refuse them.
    char name[] = "ARVGame";
    char* arguments[] = {name, nullptr};
    int count = 1;
    debugf("Init", "Toolkit loop: %s", GIsEditor ? "the editor" : "the launch application");
    GInitResult = 0;
    const int toolkitResult = wxEntry(count, arguments);
    return GInitResult != 0 ? GInitResult : toolkitResult;
}
