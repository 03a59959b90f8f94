#pragma once
// ARVGame's editor run inside a test process, as `ARVGame EDITOR ...` runs
// it: a folder of its own for the run (the user's folder, the screenshots
// and, for runs that save, a copy of the content), the program's start with
// the test's frame observer, and the screenshots checked against references.
#include "editor/WxUnrealEdApp.h"

#include <filesystem>
#include <string>
#include <vector>

namespace EditorTest
{
    struct FEditorRun
    {
        std::filesystem::path Root;
        std::filesystem::path User;
        // The committed content, or the run's copy of it when the run saves.
        std::filesystem::path Content;
        std::filesystem::path Shots;
    };

    // A fresh run folder in the temporary folder, named after aName and the
    // process; a run that saves works on a copy so the committed content
    // stays as it is.
    FEditorRun MakeEditorRun(const std::string& aName, bool aCopyContent);

    // ARVMain's exit value for "ARVGame EDITOR <aArguments...> BASEDIR=...
    // USERDIR=... UNATTENDED", aObserver given the editor's frame.
    int RunEditorProgram(const FEditorRun& aRun, WxUnrealEdApp::FFrameObserver aObserver,
                         const std::vector<std::string>& aArguments);

    // Each of aNames (aRun.Shots/<name>.png) against aReferences/<name>.png.
    void ExpectShotsMatch(const FEditorRun& aRun, const std::vector<std::string>& aNames,
                          const std::filesystem::path& aReferences);
}
