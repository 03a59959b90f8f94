// arv-autoedit: the program's editor with a scripted content designer at
// its window's keyboard and mouse (AutoeditSession.h), for the README's
// editor command without a display and the end-to-end test. Everything else
// is the editor's own start-up, windows and exit. Exit code: the program's
// error level when start-up failed, else the session's result (a failure
// when the reference check found a bad reference).
#include "common/DRXCrashReporter.h"
#include "editor/WxUnrealEdApp.h"
#include "launch/ARVEditorLaunch.h"
#include "launch/ARVLaunch.h"
#include "platform/engine/UnCommandLine.h"
#include "tools/autoedit/AutoeditSession.h"
#include "tools/autoedit/ReferenceCheck.h"

#include <cstdio>

int main(int aArgc, char** aArgv)
{
    // A crash helper start has no arguments: it must not meet the check below.
    DRX::CrashReporter::RunHelperIfRequested();
    Autoedit::FSettings settings;
    std::string error;
    if (!Autoedit::ReadSettings(appBuildCmdLine(aArgc, aArgv), settings, error))
    {
        std::fprintf(stderr, "arv-autoedit: %s\n", error.c_str());
        return 2;
    }
    Autoedit::SetSettings(settings);
    ARVInstallEditor();
    WxUnrealEdApp::SetFrameObserver(&Autoedit::StartSession);
    Autoedit::FReferenceCheck references;
    const int errorLevel = ARVMain(aArgc, aArgv);
    for (const auto& shot : Autoedit::SessionScreenshots())
        std::printf("Screenshot: %s\n", shot.string().c_str());
    // A bad reference fails the session as a failed step does.
    const bool referencesSound = references.Report();
    if (errorLevel != 0)
        return errorLevel;
    return referencesSound ? Autoedit::SessionResult() : 1;
}
