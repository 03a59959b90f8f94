#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorMapCheck.h"
#include "editor/chunks/LevelBuilder.h"
#include "editor/chunks/NewTerrainWizard.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "world/sound/AAmbientSoundARV.h"

#include <gtest/gtest.h>

using namespace ChunkTest;

namespace
{
    class BuildMenuTest : public ChunkFixture
    {
    protected:
        // A chunked world W with chunk (0, 0) loaded, and one rock in the
        // persistent level over that chunk, which a refactor moves there.
        void LoadWorldWithStrayRock()
        {
            WriteWorld("W", {{0, 0}}, {{0, 0}}, "Begin Actor Class=Engine.WorldInfo\n  ChunkedWorld=True\nEnd Actor\n");
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
            mRock = GWorld->GetPersistentLevel()->SpawnActor<AStaticMeshActor>(NAME_None, FVector(100, 100, 0));
            mRock->PostBeginPlay();
            GLevelBuilder().ClearLog();
            GWorld->GetPersistentLevel()->Package->SetDirtyFlag(false);
        }
        bool RockRefactored() const
        {
            for (const AActor* actor : GWorld->GetPersistentLevel()->GetActors())
                if (actor == mRock && !actor->IsPendingKill())
                    return false;
            return true;
        }

        AActor* mRock = nullptr;
    };
}

// Lighting used to refactor always and showed no options: the first option
// could never keep the actors where they stand.
TEST_F(BuildMenuTest, LightingAsksItsOptionsAndTheFirstKeepsActorsWhereTheyStand)
{
    const struct
    {
        bool Accept;
        bool Keep;
        std::vector<FString> Log;
        bool Refactored;
    } cases[] = {
        {true, true, {L"BUILDLIGHTING"}, false},
        {true, false, {L"BUILDLIGHTING"}, true},
        {false, false, {}, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.Accept) + " " + std::to_string(test.Keep));
        mUI = EditorTest::FScriptedUI();
        LoadWorldWithStrayRock();
        mUI.Answer = test.Accept;
        mUI.Lighting.bKeepActorsInTheirLevels = test.Keep;
        ASSERT_TRUE(Run(IDM_BUILD_LIGHTING));
        EXPECT_EQ(mUI.LightingAsked, 1);
        EXPECT_EQ(GLevelBuilder().GetLog(), test.Log);
        EXPECT_EQ(RockRefactored(), test.Refactored);
        // The closing steps run for a refused dialog too.
        EXPECT_TRUE(GWorld->GetPersistentLevel()->Package->IsDirty());
        EXPECT_EQ(mUI.AutoSaveRestarts, 1);
        EXPECT_EQ(mUI.Messages.size(), test.Accept ? 1u : 0u) << "a summary only after a build";
    }
}

// Build All ran to its end whatever the user did, and said nothing at the end.
TEST_F(BuildMenuTest, BuildAllShowsItsStepsAndCancelStopsBetweenThem)
{
    LoadWorldWithStrayRock();
    ASSERT_TRUE(Run(IDM_BUILD_ALL));
    EXPECT_EQ(mUI.Progress,
              (std::vector<FString>{L"begin Build All", L"MAP REBUILD ALLVISIBLE", L"BUILDLIGHTING",
                                    L"DEFINEPATHS REVIEWPATHS=1 SHOWMAPCHECK=0", L"BUILDCOVER FROMDEFINEPATHS=0", L"end"}));
    ASSERT_EQ(mUI.Messages.size(), 1u);
    EXPECT_EQ(mUI.Messages[0].rfind(L"Build All: done; built:\n  MAP REBUILD ALLVISIBLE", 0), 0u) << appToUTF8(mUI.Messages[0]);

    // Cancel pressed while lighting builds: nothing after it runs.
    mUI.Progress.clear();
    mUI.Messages.clear();
    mUI.CancelAfter = 3;
    GLevelBuilder().ClearLog();
    ASSERT_TRUE(Run(IDM_BUILD_ALL));
    EXPECT_EQ(GLevelBuilder().GetLog(), (std::vector<FString>{L"BUILDLIGHTING"}));
    ASSERT_EQ(mUI.Messages.size(), 1u);
    EXPECT_EQ(mUI.Messages[0], L"Build All: cancelled; built:\n  MAP REBUILD ALLVISIBLE\n  BUILDLIGHTING");
    EXPECT_EQ(mUI.Progress.back(), L"end");
    EXPECT_EQ(mUI.AutoSaveRestarts, 2);
}

// No map check was offered after a build, and Tools > Check Map for Errors
// had no handler.
TEST_F(BuildMenuTest, TheMapCheckListsWhatIsWrongAfterABuildAndFromItsMenuEntry)
{
    LoadWorldWithStrayRock();
    ASSERT_TRUE(Run(IDM_CHECK_MAP));
    EXPECT_TRUE(mUI.Lists.empty());
    ASSERT_EQ(mUI.Messages.size(), 1u) << "an empty check says so";
    EXPECT_EQ(mUI.Messages[0], L"The map check found nothing wrong.");

    GWorld->GetPersistentLevel()->SpawnActor<AAmbientSound>(FName(L"Hum"), FVector());
    ASSERT_TRUE(Run(IDM_BUILD_COVER));
    ASSERT_EQ(mUI.Lists.size(), 1u);
    EXPECT_EQ(mUI.Lists[0].first, L"Check Map for Errors...");
    ASSERT_EQ(mUI.Lists[0].second.size(), 1u);
    EXPECT_NE(mUI.Lists[0].second[0].find(L"Hum: "), FString::npos);
    EXPECT_NE(mUI.Lists[0].second[0].find(L"NULL AudioComponent"), FString::npos);
    ASSERT_TRUE(Run(IDM_CHECK_MAP));
    EXPECT_EQ(mUI.Lists.size(), 2u);

    // A cancelled build offers no map check.
    mUI.CancelAfter = static_cast<std::int32_t>(mUI.Progress.size()) + 1;
    ASSERT_TRUE(Run(IDM_BUILD_PATHS));
    EXPECT_EQ(mUI.Lists.size(), 2u);
}

// The new-terrain wizard ended without showing what the map check found.
TEST_F(BuildMenuTest, TheNewTerrainWizardShowsTheMapCheckOnlyWhenItFindsSomething)
{
    FNewTerrainFields fields;
    fields.Prefix = L"Dunes";
    struct FQuietProgress final : FNewTerrainProgress
    {
        void ShowList() override {}
        void Status(const FString&) override {}
        void BeginSlowTask(const FString&) override {}
        void EndSlowTask() override {}
        void HideList() override {}
    } progress;
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, progress));
    EXPECT_TRUE(mUI.Lists.empty());

    GWorld->GetPersistentLevel()->SpawnActor<AAmbientSound>(FName(L"Hum"), FVector());
    fields.XChunks = L"2";
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, progress));
    ASSERT_EQ(mUI.Lists.size(), 1u);
    EXPECT_EQ(mUI.Lists[0].second, CheckMapForErrors(*GWorld));
}
