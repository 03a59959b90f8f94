#include "editor/chunks/ChunkRefactor.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkSave.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <gtest/gtest.h>

using namespace ChunkTest;

namespace
{
    class ChunkRefactorTest : public ChunkFixture
    {
    protected:
        // A chunked world W with chunks (0, 0) and (1, 0) loaded, each
        // holding one rock, and nothing in the persistent level.
        void LoadTwoChunks()
        {
            WriteWorld("W", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, "Begin Actor Class=Engine.WorldInfo\n  ChunkedWorld=True\nEnd Actor\n");
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
            mChunk0 = FindStreaming("Maps/W/W-00000000")->LoadedLevel;
            mChunk1 = FindStreaming("Maps/W/W-00010000")->LoadedLevel;
            ASSERT_TRUE(IsChunkedWorld());
        }
        AActor* Rock(ULevel& aLevel, const FVector& aAt)
        {
            auto* rock = aLevel.SpawnActor<AStaticMeshActor>(NAME_None, aAt);
            rock->PostBeginPlay();
            return rock;
        }
        static std::size_t Count(const ULevel& aLevel)
        {
            std::size_t count = 0;
            for (const AActor* actor : aLevel.GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && IsChunkableActor(*actor))
                    ++count;
            return count;
        }

        ULevel* mChunk0 = nullptr;
        ULevel* mChunk1 = nullptr;
    };

}

TEST_F(ChunkRefactorTest, ConsecutiveActorsOfOneSourceAndTargetMoveAsOneGroup)
{
    LoadTwoChunks();
    ULevel* persistent = GWorld->GetPersistentLevel();
    AActor* a1 = Rock(*persistent, FVector(100, 100, 0));
    AActor* a2 = Rock(*persistent, FVector(200, 100, 0));
    AActor* a3 = Rock(*persistent, FVector(15000, 100, 0));
    AActor* stays = Rock(*persistent, FVector(-50000, 100, 0)); // no chunk loaded there
    auto* terrain = persistent->SpawnActor<ATerrain>(NAME_None, FVector(10, 10, 0));

    EXPECT_EQ(MoveActorsToChunkLevels(*mEditor, {}, L"W", L"Maps/W"), 0u) << "no group";
    EXPECT_EQ(MoveActorsToChunkLevels(*mEditor, {a1, nullptr, a2, a3, stays, terrain}, L"W", L"Maps/W"), 1u)
        << "the count of the last group, {a3}";
    EXPECT_EQ(Count(*mChunk0), 3u);
    EXPECT_EQ(Count(*mChunk1), 2u);
    EXPECT_EQ(terrain->GetLevel(), persistent) << "terrains are never moved";
    EXPECT_EQ(stays->GetLevel(), persistent);
    EXPECT_EQ(Selection().Num(), 4u) << "the three copies and the actor that stayed";
}

TEST_F(ChunkRefactorTest, OutsideAChunkedWorldEveryActorBelongsWhereItIs)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
    AActor* rock = Rock(*GWorld->GetPersistentLevel(), FVector(100, 100, 0));
    EXPECT_EQ(GetChunkLevelForActor(*mEditor, *rock, L"W", L"Maps/W"), GWorld->GetPersistentLevel());
    EXPECT_EQ(MoveSelectedActorsToChunkLevels(*mEditor), 0u);
}

TEST_F(ChunkRefactorTest, RefactoringDropsChunksLeftWithoutPlacedActors)
{
    LoadTwoChunks();
    // Chunk 1's rock walks into chunk 0.
    for (AActor* actor : mChunk1->GetActors())
        if (actor->IsA(AStaticMeshActor::StaticClass()))
            actor->Location = FVector(500, 500, 0);
    EXPECT_EQ(RefactorLevelChunksIfChunked(*mEditor), 1u);
    EXPECT_EQ(Count(*mChunk0), 2u);
    EXPECT_EQ(FindStreaming("Maps/W/W-00010000"), nullptr) << "left empty, it leaves the world";
}

TEST_F(ChunkRefactorTest, SavingWarnsOnceAfterAMoveAcrossABorderAndTheWorldReloadsInItsChunks)
{
    LoadTwoChunks();
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_TRUE(mUI.Messages.empty()) << "every actor is in its chunk";
    for (AActor* actor : mChunk0->GetActors())
        if (actor->IsA(AStaticMeshActor::StaticClass()))
            actor->Location = FVector(12000, 300, 0);
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_EQ(mUI.Messages.size(), 1u);
    EXPECT_EQ(mUI.Messages[0], Localize(L"UnrealEd", L"ActorsMovedMustRebuildLighting", L"UnrealEd"));
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_EQ(mUI.Messages.size(), 1u) << "nothing moved since";

    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
    ASSERT_EQ(FindStreaming("Maps/W/W-00010000")->LoadedLevel != nullptr, true);
    EXPECT_EQ(Count(*FindStreaming("Maps/W/W-00010000")->LoadedLevel), 2u);
    EXPECT_EQ(FindStreaming("Maps/W/W-00000000"), nullptr) << "the emptied chunk was dropped before the save";
    bool found = false;
    for (AActor* actor : FindStreaming("Maps/W/W-00010000")->LoadedLevel->GetActors())
        found = found || (actor->IsA(AStaticMeshActor::StaticClass()) && actor->Location == FVector(12000, 300, 0));
    EXPECT_TRUE(found) << "at its world position again";
}

TEST_F(ChunkRefactorTest, AChunkedWorldIsNotSavedUnderAnotherName)
{
    LoadTwoChunks();
    mUI.Path = appFromUTF8((mScratch / "Maps" / "Other.umap").string());
    ASSERT_TRUE(Run(IDM_SAVE_AS));
    EXPECT_EQ(mUI.Messages, (std::vector<FString>{Localize(L"UnrealEd", L"ARV_Warn_NoChunkedSaveAs", L"UnrealEd")}));
    EXPECT_FALSE(std::filesystem::exists(mScratch / "Maps" / "Other.umap"));
}

TEST_F(ChunkRefactorTest, FailedServiceCommitsOfASaveAreReported)
{
    struct FRefusingService final : FChunkServiceHooks
    {
        void LoadSpawnPoints(UWorld&) override {}
        void LoadPointSets(UWorld&) override {}
        bool SaveSpawnPoints(UWorld&, std::string& aError) override
        {
            aError = "the service is down";
            return false;
        }
        bool CommitPointSets(UWorld&, std::string&) override { return true; }
    } service;
    LoadTwoChunks();
    SetChunkServiceHooks(&service);
    const FWorldSaveResult result = SaveWorldLevelsAndSpecs(*mEditor, &mUI, true, false, false);
    SetChunkServiceHooks(nullptr);
    EXPECT_TRUE(result.bSaved);
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_EQ(result.Errors[0], "spawn points not committed: the service is down");
    EXPECT_EQ(mUI.Messages.size(), 1u);
}

TEST_F(ChunkRefactorTest, TheActorsOfANewPrebuildGoToTheirChunks)
{
    LoadTwoChunks();
    AActor* rock = Rock(*GWorld->GetPersistentLevel(), FVector(300, 300, 0));
    Select({rock});
    mUI.Package = L"Prebuilds";
    mUI.Name = L"Camp";
    ASSERT_TRUE(Run(IDM_CREATE_PREBUILD));
    EXPECT_EQ(Count(*mChunk0), 2u);
    ASSERT_EQ(Selection().Num(), 1u);
    EXPECT_EQ(Selection().GetSelectedOf<AActor>().front()->GetLevel(), mChunk0);
}
