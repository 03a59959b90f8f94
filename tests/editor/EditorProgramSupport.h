#pragma once
// ARVGame's editor run inside a test process, as `ARVGame EDITOR ...` runs
// it: a folder of its own for the run (the user's folder, the screenshots
// and a copy of the content), the program's start with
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
        // The run's copy of the content.
        std::filesystem::path Content;
        std::filesystem::path Shots;
    };

    // A fresh run folder in the temporary folder, named after aName and the
    // process. Every run works on a copy of the content: a run may save, and
    // the editor locks the map it opens, so a lock left in the committed
    // content would be copied by a parallel run and read as another editor's.
    FEditorRun MakeEditorRun(const std::string& aName);

    // ARVMain's exit value for "ARVGame EDITOR <aArguments...> BASEDIR=...
    // USERDIR=... UNATTENDED", aObserver given the editor's frame.
    int RunEditorProgram(const FEditorRun& aRun, WxUnrealEdApp::FFrameObserver aObserver,
                         const std::vector<std::string>& aArguments);

    // Each of aNames (aRun.Shots/<name>.png) against aReferences/<name>.png.
    void ExpectShotsMatch(const FEditorRun& aRun, const std::vector<std::string>& aNames,
                          const std::filesystem::path& aReferences);
}
