/*
 * Lets a test drive editor commands with no windows and nobody to answer dialogs. SetUp points the
 * content root at a scratch folder, builds the engine and installs the registered commands; Run
 * then executes a command by id with the scripted UI in its context. A test sets the UI's answers
 * first and reads its recorded calls afterwards. GEngine, GWorld and the content root are
 * process-wide, so one fixture at a time may be alive.
 */
#pragma once
// An editor engine over a scratch content folder (maps under "Maps"), the
// shell's registrations, and a scripted FEditorUI. Torn down after each case.
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace EditorTest
{
    class FScriptedUI final : public FEditorUI
    {
    public:
        void ShowMessage(const FString& aText) override { Messages.push_back(aText); }
        // The text is handed over even when Answer is false, as in the other Ask methods that fill
        // something in, so a command has to go by the result to notice a refusal.
        bool AskText(const FString&, const FString&, FString& aText) override
        {
            aText = Text;
            return Answer;
        }
        bool AskPackageGroupName(FString& aPackage, FString& aGroup, FString& aName) override
        {
            aPackage = Package;
            aGroup = Group;
            aName = Name;
            return Answer;
        }
        bool AskMapFile(bool, FString& aPath) override
        {
            aPath = Path;
            return Answer;
        }
        bool AskExportFile(const FString& aTitle, const FString&, FString& aPath) override
        {
            Questions.push_back(aTitle);
            aPath = Path;
            return Answer;
        }
        bool AskYesNo(const FString& aQuestion) override
        {
            Questions.push_back(aQuestion);
            return Answer;
        }
        void RefreshViews() override {}
        bool CopyToClipboard(const FString& aText) override
        {
            Clipboard = aText;
            return true;
        }
        void BeginProgress(const FString& aTitle, bool aCancellable = true) override
        {
            Progress.push_back(L"begin " + aTitle);
            Cancellable.push_back(aCancellable);
        }
        // The entry is added before the count is compared, and the begin entry counts too. With
        // CancelAfter = 2, begin is entry 1, the first update is entry 2 and continues, and the
        // second is entry 3 and answers false. Progress is not cleared between runs, so earlier
        // entries count towards a later cancel.
        bool UpdateProgress(const FString& aText, std::int32_t aDone, std::int32_t aTotal) override
        {
            Progress.push_back(aText);
            ProgressSteps.emplace_back(aDone, aTotal);
            return static_cast<std::int32_t>(Progress.size()) <= CancelAfter;
        }
        void EndProgress() override { Progress.push_back(L"end"); }
        void ShowList(const FString& aTitle, const std::vector<FString>& aLines) override
        {
            Lists.push_back({aTitle, aLines});
        }
        bool AskLightingOptions(FLightingOptions& aOptions) override
        {
            ++LightingAsked;
            aOptions = Lighting;
            return Answer;
        }
        void RestartAutoSave() override { ++AutoSaveRestarts; }

        // Progress entries (begin, each step, end); an update past this
        // many entries answers Cancel.
        std::vector<FString> Progress;
        std::int32_t CancelAfter = 1 << 30;
        // Each update's (done, total), and whether each progress offered Cancel.
        std::vector<std::pair<std::int32_t, std::int32_t>> ProgressSteps;
        std::vector<bool> Cancellable;
        std::vector<std::pair<FString, std::vector<FString>>> Lists;
        FLightingOptions Lighting;
        int LightingAsked = 0;
        int AutoSaveRestarts = 0;

        // One answer serves every question, so a test that needs a yes and then a no must change
        // it between commands.
        bool Answer = true;
        FString Clipboard;
        FString Text, Package, Group, Name, Path;
        std::vector<FString> Messages;
        std::vector<FString> Questions;
    };

    class EditorFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mScratch = ArvTest::TempPath(std::string("arv-editor-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(mScratch / "Maps");
            FObjectPath::SetContentRoot(mScratch);
            RegisterEditorShell(mRegistry);
            mEditor = new UUnrealEdEngine;
            // Set before Init, so that code run by Init can already reach the engine through the
            // global.
            GEngine = mEditor;
            mEditor->Init();
            mRegistry.InstallExec(mEditor->Commands);
            // The level of the world that stands after Init. A test that loads another map has to
            // fetch it again from GWorld.
            mLevel = GWorld->GetPersistentLevel();
        }
        void TearDown() override
        {
            // PreExit runs while GEngine and the world are still in place. The globals are cleared
            // before StaticExit shuts the object system down, and the content root goes last.
            mEditor->PreExit();
            delete mEditor;
            GEngine = nullptr;
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
            FObjectPath::SetContentRoot({});
        }

        bool Run(std::int32_t aId, const FVector& aClick = {})
        {
            FEditorCommandContext context{aId, *mEditor, mUI, aClick};
            return mRegistry.Commands.Execute(context);
        }
        USelection& Selection() { return mEditor->GetSelectedActors(); }
        // Replaces the selection; an empty list just clears it. NoteSelectionChange is called once
        // at the end, not per actor.
        void Select(std::initializer_list<AActor*> aActors)
        {
            Selection().DeselectAll();
            for (AActor* actor : aActors)
                Selection().Select(actor);
            Selection().NoteSelectionChange();
        }
        void WriteFile(const std::string& aRelative, const std::string& aText) const
        {
            const std::filesystem::path file = mScratch / aRelative;
            std::filesystem::create_directories(file.parent_path());
            // Binary mode keeps line ends as written on Windows too. The temporary stream closes
            // at the end of the statement, so the file is complete before a test loads it.
            std::ofstream(file, std::ios::binary) << aText;
        }

        std::filesystem::path mScratch;
        FEditorRegistry mRegistry;
        UUnrealEdEngine* mEditor = nullptr;
        ULevel* mLevel = nullptr;
        FScriptedUI mUI;
    };
}
