#include "editor/chunks/ChunkRefactor.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorPrebuild.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/EditorMapGuard.h"
#include "editor/chunks/ChunkSave.h"
#include "platform/editor/UnTransaction.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnClass.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/ARVPrebuild.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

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
        // The rock the chunk's map placed.
        static AActor* ChunkRock(const ULevel& aLevel)
        {
            AActor* rock = nullptr;
            for (AActor* actor : aLevel.GetActors())
                if (actor->IsA(AStaticMeshActor::StaticClass()))
                    rock = actor;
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

// A chunked save re-homed the actors no map holds (destroying them) and wrote its chunk maps with them.
TEST_F(ChunkRefactorTest, AChunkedSaveWritesAsTheEditorsMapSavesAndThenAnnouncesTheSave)
{
    struct FSaveListener
    {
        void onSaved(Event_Editor_PostSaveWorld* aEvent, void*)
        {
            ++Count;
            bSaved = aEvent->bSaved;
            std::ifstream in(Chunk);
            ChunkAtEvent.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::path Chunk;
        int Count = 0;
        bool bSaved = false;
        std::string ChunkAtEvent;
    } listener;
    LoadTwoChunks();
    listener.Chunk = mScratch / "Maps" / "W" / "W-00000000.umap";
    // The one actor kept elsewhere: a rock far below the ground.
    mEditor->MapExportOptions.LeaveOut = [](const AActor& aActor) { return aActor.Location.Z < -9000.0f; };
    AActor* keptElsewhere = Rock(*GWorld->GetPersistentLevel(), FVector(300, 300, -9500));
    Rock(*GWorld->GetPersistentLevel(), FVector(444, 333, 0));
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(&listener, &FSaveListener::onSaved);
    const FWorldSaveResult result = SaveWorldLevelsAndSpecs(*mEditor, &mUI, true, false, false);
    hub.Disconnect(&listener, &FSaveListener::onSaved);
    mEditor->MapExportOptions.LeaveOut = nullptr;

    EXPECT_TRUE(result.bSaved);
    EXPECT_TRUE(result.Errors.empty());
    EXPECT_EQ(listener.Count, 1);
    EXPECT_TRUE(listener.bSaved);
    // Positions relative to the chunk's origin (5000, 5000, 5000).
    EXPECT_NE(listener.ChunkAtEvent.find("X=-4556,Y=-4667"), std::string::npos) << "the moved rock was written before";
    EXPECT_EQ(listener.ChunkAtEvent.find("X=-4700,Y=-4700"), std::string::npos);
    EXPECT_FALSE(keptElsewhere->IsPendingKill());
    EXPECT_EQ(keptElsewhere->GetLevel(), GWorld->GetPersistentLevel()) << "in no chunk";
    EXPECT_EQ(ReadContent("Maps/W/W.umap").find("-9500"), std::string::npos) << "nor in the persistent map";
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

// A placed prebuild's actors stayed in the persistent level of a chunked world, so an export before the next save left them out.
TEST_F(ChunkRefactorTest, APlacedPrebuildsActorsGoToTheChunkThatHoldsThemInOneUndoStep)
{
    LoadTwoChunks();
    AActor* rock = ChunkRock(*mChunk0);
    ASSERT_NE(rock, nullptr);
    Select({rock});
    mUI.Package = L"Prebuilds";
    mUI.Name = L"Camp";
    ASSERT_TRUE(Run(IDM_CREATE_PREBUILD));
    std::string error;
    UARVPrebuild* prebuild = LoadPrebuild(L"Prebuilds.Camp", error);
    ASSERT_NE(prebuild, nullptr) << error;
    mEditor->BrowserSelection = {prebuild};

    ASSERT_TRUE(Run(IDM_ADD_PREBUILD, FVector(15000, 500, 0)));
    EXPECT_EQ(Count(*mChunk1), 2u) << "chunk (1, 0) holds the clicked point";
    EXPECT_EQ(Count(*GWorld->GetPersistentLevel()), 0u);
    ASSERT_EQ(Selection().Num(), 1u);
    const AActor* placed = Selection().GetSelectedOf<AActor>().front();
    EXPECT_EQ(placed->GetLevel(), mChunk1);
    EXPECT_EQ(placed->Location, FVector(15000, 500, 0));
    EXPECT_TRUE(mUI.Messages.empty());

    FString undoError;
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), undoError)) << appToUTF8(undoError);
    EXPECT_EQ(Count(*mChunk1), 1u) << "the placement's undo takes the moved copy back";
    EXPECT_EQ(Count(*GWorld->GetPersistentLevel()), 0u);
    EXPECT_EQ(Count(*mChunk0), 1u);
}

// Every save made each chunkable actor the selection, so the next Delete or
// drag hit the whole world.
TEST_F(ChunkRefactorTest, ASaveKeepsTheSelectionWithMovedActorsReplacedByTheirCopies)
{
    LoadTwoChunks();
    ULevel* persistent = GWorld->GetPersistentLevel();
    AActor* stays = Rock(*mChunk0, FVector(300, 300, 0));
    AActor* crosses = Rock(*mChunk0, FVector(400, 300, 0));
    AActor* unselected = Rock(*persistent, FVector(500, 300, 0));
    crosses->Location = FVector(14000, 300, 0);
    Selection().Select(stays);
    Selection().Select(crosses);
    ASSERT_TRUE(Run(IDM_SAVE));
    const std::vector<AActor*> selected = Selection().GetSelectedOf<AActor>();
    ASSERT_EQ(selected.size(), 2u) << "not every chunkable actor";
    EXPECT_EQ(selected[0], stays);
    EXPECT_NE(selected[1], crosses) << "the copy stands for the moved original";
    EXPECT_EQ(selected[1]->GetLevel(), mChunk1);
    EXPECT_EQ(selected[1]->Location, FVector(14000, 300, 0));
    EXPECT_TRUE(unselected->IsPendingKill()) << "moved to its chunk, and still not selected";
    EXPECT_EQ(Count(*mChunk0), 3u) << "the chunk's own rock, the one that stayed and the persistent level's";

    // Nothing selected stays nothing selected.
    Selection().DeselectAll();
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_EQ(Selection().Num(), 0u);
}

namespace
{
    // Component classes named as a content's would be, on the stand-in's
    // component: only the names decide.
    UClass* ComponentClass(const wchar_t* aName, UClass* aSuper)
    {
        if (UClass* found = UClass::StaticFindClass(FString(L"ChunkTest.") + aName))
            return found;
        return UClass::StaticRegisterNativeClass<UActorComponent>(aName, L"ChunkTest", aSuper,
                                                                  CLASS_Intrinsic | CLASS_Transient);
    }
}

// No actor counted as world-wide, so a directional light or a height fog went
// into a chunk and lit or fogged only when that chunk streamed in.
TEST_F(ChunkRefactorTest, LightsThatAreNeitherPointNorSpotAndHeightFogAreWorldWide)
{
    UClass* base = UActorComponent::StaticClass();
    UClass* light = ComponentClass(L"LightComponent", base);
    UClass* point = ComponentClass(L"PointLightComponent", light);
    const struct
    {
        const char* Name;
        UClass* Type;
        bool bWorldWide;
    } cases[] = {
        {"directional light", ComponentClass(L"DirectionalLightComponent", light), true},
        {"sky light", ComponentClass(L"SkyLightComponent", light), true},
        {"point light", point, false},
        {"spot light (a point light)", ComponentClass(L"SpotLightComponent", point), false},
        {"point light's own kind", ComponentClass(L"ARVTorchLightComponent", point), false},
        {"height fog", ComponentClass(L"HeightFogComponent", base), true},
        {"mesh", UStaticMeshComponent::StaticClass(), false},
    };
    LoadTwoChunks();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AActor* actor = Rock(*mChunk0, FVector(600, 300, 0));
        EXPECT_FALSE(IsWorldWideActor(*actor)) << "a rock alone";
        actor->AttachComponent(ConstructObject<UActorComponent>(c.Type, actor));
        EXPECT_EQ(IsWorldWideActor(*actor), c.bWorldWide);
        ULevel* home = GetChunkLevelForActor(*mEditor, *actor, L"W", L"Maps/W");
        EXPECT_EQ(home, c.bWorldWide ? GWorld->GetPersistentLevel() : mChunk0);
    }
}

// Regression: a chunked world's save wrote its chunk maps over those of
// another editor that had the world open.
TEST_F(ChunkRefactorTest, AChunkedSaveOfAWorldOpenInAnotherEditorWritesNoMap)
{
    LoadTwoChunks();
    FEditorMapGuard guard(*mEditor, mUI);
    const std::filesystem::path world = mScratch / "Maps" / "W" / "W.umap";
    const std::filesystem::path chunk = mScratch / "Maps" / "W" / "W-00000000.umap";
    std::ofstream(FMapLock::LockFileOf(world)) << ::getppid() << "\n";
    const auto read = [](const std::filesystem::path& aFile) {
        std::ifstream in(aFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string worldBefore = read(world);
    const std::string chunkBefore = read(chunk);
    Rock(*mChunk0, FVector(5100, 5100, 0));
    mChunk0->Package->SetDirtyFlag(true);

    const FWorldSaveResult result = SaveWorldLevelsAndSpecs(*mEditor, &mUI, true, false, false);
    EXPECT_FALSE(result.bSaved);
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_NE(result.Errors[0].find("open in another editor"), std::string::npos) << result.Errors[0];
    EXPECT_EQ(read(world), worldBefore);
    EXPECT_EQ(read(chunk), chunkBefore);
    EXPECT_TRUE(mEditor->IsWorldModified()) << "the refused save left the work unsaved";
}

// A move that a save re-homed into another chunk, then undone, made the
// actor again in its old chunk while its copy stayed in the new one: the
// world held it twice.
TEST_F(ChunkRefactorTest, UndoingAMoveThatASaveRehomedLeavesTheActorOnceWhereItStood)
{
    LoadTwoChunks();
    AActor* rock = ChunkRock(*mChunk0);
    ASSERT_NE(rock, nullptr);
    // The chunk keeps something placed, so it stays in the world.
    Rock(*mChunk0, FVector(500, 500, 0));
    // What the writer makes of the other chunk as it was read (the save
    // left its file alone: nothing in it changed).
    const std::string chunk1 = mChunk1->KeptMapForm.Text;
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_FALSE(chunk1.empty());
    const FVector start = rock->Location;
    {
        // Not dragged: the property window's move, which the save re-homes.
        FScopedTransaction move(mEditor->Trans, L"Move Actors");
        mEditor->Trans.Modify(*rock);
        rock->Location = FVector(15000, 300, 0);
        mEditor->NoteWorldChange(rock);
    }
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_EQ(Count(*mChunk0), 1u);
    ASSERT_EQ(Count(*mChunk1), 2u);

    ASSERT_TRUE(Run(IDM_UNDO));
    EXPECT_EQ(Count(*mChunk0) + Count(*mChunk1), 3u) << "each rock once";
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_EQ(Count(*mChunk0), 2u);
    EXPECT_EQ(Count(*mChunk1), 1u);
    for (AActor* actor : mChunk0->GetActors())
        EXPECT_TRUE(!IsChunkableActor(*actor) || actor->Location == start || actor->Location == FVector(500, 500, 0))
            << appToUTF8(actor->GetName());
    EXPECT_EQ(ReadContent("Maps/W/W-00010000.umap"), chunk1) << "the other chunk as it was";
    EXPECT_NE(ReadContent("Maps/W/W-00000000.umap").find("Location=(X=100,Y=200,Z=0)"), std::string::npos);
}

// A save that emptied a chunk dropped it from the world but left its file
// with the old actors, so placing there again (or a world browser run) read
// them back.
TEST_F(ChunkRefactorTest, ASaveThatEmptiesAChunkRemovesItsFileAndNoOtherFile)
{
    // The save re-homes itself, or a build re-homed before it (then the
    // chunk left the world before the save began), saved as File > Save or
    // as the terrain wizard saves the persistent map.
    const struct
    {
        const char* Name;
        bool bBuildFirst;
        bool bSaveMap;
    } cases[] = {{"save", false, false}, {"build, then save", true, false}, {"build, then the map alone", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        LoadTwoChunks();
        ASSERT_TRUE(Run(IDM_SAVE));
        const std::string chunk0 = ReadContent("Maps/W/W-00000000.umap");
        const std::filesystem::path chunk1File = mScratch / "Maps" / "W" / "W-00010000.umap";
        ASSERT_TRUE(std::filesystem::exists(chunk1File));
        AActor* rock = ChunkRock(*mChunk1);
        ASSERT_NE(rock, nullptr);
        Select({rock});
        ASSERT_TRUE(Run(IDM_DELETE));
        if (c.bBuildFirst)
        {
            RefactorLevelChunksIfChunked(*mEditor);
            EXPECT_TRUE(std::filesystem::exists(chunk1File)) << "the map on disk still names it";
        }
        std::string error;
        if (c.bSaveMap)
            ASSERT_TRUE(mEditor->SaveMap((mScratch / "Maps" / "W" / "W.umap").string(), error)) << error;
        else
            ASSERT_TRUE(Run(IDM_SAVE));

        EXPECT_FALSE(std::filesystem::exists(chunk1File));
        EXPECT_EQ(ReadContent("Maps/W/W-00000000.umap"), chunk0) << "the other chunk as it was";
        EXPECT_EQ(ReadContent("Maps/W/W.umap").find("W-00010000"), std::string::npos);

        ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
        EXPECT_EQ(FindStreaming("Maps/W/W-00010000"), nullptr);
        ULevel* again = GetOrCreateEmptyChunkLevel(*mEditor, 1, 0, L"W", L"Maps/W");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(ChunkRock(*again), nullptr) << "the deleted rock stays deleted";
        ASSERT_NE(FindStreaming("Maps/W/W-00000000"), nullptr);
        EXPECT_NE(ChunkRock(*FindStreaming("Maps/W/W-00000000")->LoadedLevel), nullptr);
    }
}

// The persistent map still names the chunk when its save was refused, and
// after the world is read again: the chunk's file stays with it.
TEST_F(ChunkRefactorTest, AnEmptiedChunkKeepsItsFileWhenThePersistentMapIsNotWritten)
{
    LoadTwoChunks();
    FEditorMapGuard guard(*mEditor, mUI);
    Select({ChunkRock(*mChunk1)});
    ASSERT_TRUE(Run(IDM_DELETE));
    std::ofstream(FMapLock::LockFileOf(mScratch / "Maps" / "W" / "W.umap")) << ::getppid() << "\n";
    EXPECT_FALSE(SaveWorldLevelsAndSpecs(*mEditor, &mUI, true, false, false).bSaved);
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "W" / "W-00010000.umap"));

    // The emptied world left unsaved for the map on disk, which names the
    // chunk, and saved again without it: its file stays.
    std::filesystem::remove(FMapLock::LockFileOf(mScratch / "Maps" / "W" / "W.umap"));
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
    GWorld->StreamingLevels.erase(GWorld->StreamingLevels.begin() + 1);
    ASSERT_TRUE(mEditor->SaveMap((mScratch / "Maps" / "W" / "W.umap").string(), error)) << error;
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "W" / "W-00010000.umap"));
}
