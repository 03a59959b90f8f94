/*
 * Lets a test run the whole editor program in its own process on a throwaway copy of the content.
 * The run folder made first supplies the paths for the rest: its content and user folders become
 * the program's BASEDIR and USERDIR, and its Shots folder is where the comparison looks for
 * images. The screenshots must therefore be written there before they are compared.
 */
#include "tests/editor/EditorProgramSupport.h"

#include "editor/WxEditorFrame.h"

#include "launch/ARVEditorLaunch.h"
#include "launch/ARVLaunch.h"
#include "tests/tools/autoplay/ScreenshotComparison.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace EditorTest
{
    namespace fs = std::filesystem;

    FEditorRun MakeEditorRun(const std::string& aName)
    {
        FEditorRun run;
        // The process id keeps parallel test processes apart. Within one process a repeated name
        // gives the same folder, and the earlier run's files are wiped.
        run.Root = fs::temp_directory_path() / ("arv_" + aName + "_" + std::to_string(::getpid()));
        fs::remove_all(run.Root);
        run.User = run.Root / "user";
        run.Shots = run.Root / "Shots";
        fs::create_directories(run.User);
        fs::create_directories(run.Shots);
        run.Content = run.Root / "content";
        fs::copy(ARV_CONTENT_DIR, run.Content, fs::copy_options::recursive);
        // An editor open on the committed content (a designer's, beside the
        // tests) locks its map there: the copy's editor is not that one.
        std::vector<fs::path> locks;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run.Content))
            if (entry.is_regular_file() && entry.path().extension() == ".lock")
                locks.push_back(entry.path());
        // Removed only after the walk has ended, because deleting files under a running directory
        // iterator leaves what it visits next unspecified.
        for (const fs::path& lock : locks)
            fs::remove(lock);
        return run;
    }

    int RunEditorProgram(const FEditorRun& aRun, WxUnrealEdApp::FFrameObserver aObserver,
                         const std::vector<std::string>& aArguments)
    {
        std::vector<std::string> words{"ARVGame", "EDITOR"};
        words.insert(words.end(), aArguments.begin(), aArguments.end());
        words.push_back("BASEDIR=" + aRun.Content.string());
        words.push_back("USERDIR=" + aRun.User.string());
        words.push_back("UNATTENDED");
        // Taken only once the word list is complete: these pointers lead into its strings, and a
        // later push_back could move them.
        std::vector<const char*> argv;
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        // The closing null that argv has by convention is not counted in argc: one extra argument
        // makes 6 words and 7 pointers.
        argv.push_back(nullptr);
        ARVInstallEditor();
        WxUnrealEdApp::SetFrameObserver(aObserver);
        // Runs that end with edits close without the question; a test of the
        // question itself clears this in its observer.
        WxEditorFrame::SetSaveAnswerer([](const FString&) { return WxEditorFrame::ESaveAnswer::Discard; });
        return ARVMain(static_cast<int>(words.size()), argv.data());
    }

    void ExpectShotsMatch(const FEditorRun& aRun, const std::vector<std::string>& aNames, const fs::path& aReferences)
    {
        for (const std::string& name : aNames)
        {
            SCOPED_TRACE(name);
            const fs::path shot = aRun.Shots / (name + ".png");
            const ScreenshotDifference difference = CompareScreenshot(shot, aReferences / (name + ".png"));
            EXPECT_TRUE(difference.compared) << difference.why;
            EXPECT_LE(difference.differingShare, ScreenshotDifferingShare) << shot.string();
        }
    }
}
