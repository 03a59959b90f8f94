#include "editor/chunks/ChunkLevels.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/chunks/ChunkRefactor.h"
#include "editor/chunks/ChunkSave.h"
#include "editor/chunks/MapChunkManager.h"
#include "editor/terrain/TerrainEditor.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPNG.h"
#include "editor/chunks/WorldBrowserRuns.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace ChunkTest;

namespace
{
    // A copy of the content's chunked sample world and chunk template.
    class ChunkedSampleTest : public ChunkFixture
    {
    protected:
        void SetUp() override
        {
            ChunkFixture::SetUp();
            const std::filesystem::path maps = std::filesystem::path(ARV_CONTENT_DIR) / "Maps";
            std::filesystem::copy(maps / "ChunkedSample", mScratch / "Maps" / "ChunkedSample",
                                  std::filesystem::copy_options::recursive);
            for (const char* file : {"ChunkTemplate.umap", "ChunkTemplate_Heights.png"})
                std::filesystem::copy_file(maps / file, mScratch / "Maps" / file);
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
        }
    };
}

TEST_F(ChunkedSampleTest, TheSampleWorldOpensWithItsFourChunksOfAHundredPatches)
{
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    EXPECT_TRUE(IsChunkedWorld());
    ASSERT_EQ(GWorld->StreamingLevels.size(), 4u);
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
    {
        SCOPED_TRACE(appToUTF8(streaming->PackageName));
        ASSERT_NE(streaming->LoadedLevel, nullptr);
        std::size_t terrains = 0;
        for (const AActor* actor : streaming->LoadedLevel->GetActors())
            if (actor->IsA(ATerrain::StaticClass()))
            {
                ++terrains;
                EXPECT_EQ(static_cast<const ATerrain*>(actor)->NumPatchesX(), 100);
                // The chunk's terrain covers its square from the corner.
                EXPECT_EQ(actor->Location, FVector(streaming->Origin.X - 5000, streaming->Origin.Y - 5000, 0));
            }
        EXPECT_EQ(terrains, 1u);
    }
    MapChunkManager* manager = FindChunkManager(*mEditor);
    for (int x = -1; x <= 0; ++x)
        for (int y = 0; y <= 1; ++y)
            EXPECT_EQ(manager->GetChunkFlags({x, y}), ChunkLoaded | NeighboursLoaded) << x << "," << y;
}

TEST_F(ChunkedSampleTest, ANewChunkFromTheTemplateKeepsItsHeightsApartFromTheTemplates)
{
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    const std::string templateHeights = ReadContent("Maps/ChunkTemplate_Heights.png");
    ULevel* level = GetOrCreateChunkLevel(*mEditor, FVector(10000, 0, 0), L"ChunkedSample", L"Maps/ChunkedSample", true);
    ASSERT_NE(level, nullptr);
    ATerrain* terrain = nullptr;
    for (AActor* actor : level->GetActors())
        if (actor->IsA(ATerrain::StaticClass()))
            terrain = static_cast<ATerrain*>(actor);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetName(), L"Terrain_00010000A");
    terrain->SetHeight(3, 3, 1234);
    terrain->UpdatePatches(2, 2, 4, 4);
    EXPECT_EQ(GetOrCreateChunkLevel(*mEditor, FVector(10001, 5, 0), L"ChunkedSample", L"Maps/ChunkedSample", true), level)
        << "found loaded: nothing copied";
    ASSERT_TRUE(mEditor->SaveMap((mScratch / "Maps" / "ChunkedSample" / "ChunkedSample.umap").string(), error)) << error;
    EXPECT_EQ(ReadContent("Maps/ChunkTemplate_Heights.png"), templateHeights);
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "ChunkedSample" / "ChunkedSample-00010000" /
                                        "Terrain_00010000A_Heights.png"));

    // A prefix whose chunk names would pass the name limit makes nothing.
    EXPECT_EQ(GetOrCreateChunkLevel(*mEditor, FVector(), FString(60, L'p'), L"Maps/ChunkedSample", true), nullptr);
}

TEST_F(ChunkedSampleTest, APartialLoadOpensTwoChunksOfTheRequest)
{
    appSetCmdLine(L"EDITOR -LOADPARTIALMAP");
    WriteRequest("WB-UNREAL|edit|ChunkedSample|x|ChunkedSample|ChunkedSample-ffff0000.umap|-w|x|x|x|"
                 "ChunkedSample-00000000.umap|x|x|-e|x|");
    RunWorldBrowserEdit(*mEditor);
    ASSERT_EQ(GWorld->StreamingLevels.size(), 2u);
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        EXPECT_NE(streaming->LoadedLevel, nullptr) << appToUTF8(streaming->PackageName);
    MapChunkManager* manager = FindChunkManager(*mEditor);
    EXPECT_EQ(manager->GetChunkFlags({0, 1}), ChunkLoaded) << "declared neighbours stay unloaded";
    EXPECT_EQ(manager->GetChunkFlags({1, 1}), 0);
    EXPECT_FALSE(RequestExists());
}

// A dragged actor stayed in its old chunk until the next save (an export
// before it wrote the actor into the wrong chunk), and terrain following
// looked for ground in the actor's own chunk only, so past its border the
// drag stopped dead.
TEST_F(ChunkedSampleTest, ADragAcrossAChunkBorderFollowsTheNextChunksGroundAndRehomesTheActorInOneUndoStep)
{
    RegisterTerrainEditor(mRegistry);
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    ULevel* east = FindStreaming("Maps/ChunkedSample/ChunkedSample-00000000")->LoadedLevel;
    ULevel* west = FindStreaming("Maps/ChunkedSample/ChunkedSample-ffff0000")->LoadedLevel;
    AActor* rock = nullptr;
    for (AActor* actor : east->GetActors())
        if (actor->GetName() == L"Rock_1")
            rock = actor;
    ASSERT_NE(rock, nullptr);
    const FVector start = rock->Location;
    ASSERT_GT(start.X, 0.0f);
    Selection().Select(rock);
    mEditor->SetFlag(EDITORFLAG_FollowTerrain, true);
    FEditorViewportClient client(*mEditor);
    const FVector drag(-(start.X + 1000.0f), 0.0f, 0.0f);
    mEditor->Trans.Begin(L"Move Actors");
    ASSERT_TRUE(client.ApplyWidgetDelta(drag, {}, {})) << "the next chunk's terrain is ground too";
    EXPECT_FLOAT_EQ(rock->Location.X, -1000.0f);
    EXPECT_EQ(RehomeDraggedActors(*mEditor, {rock}), 1u);
    mEditor->Trans.End();
    const std::vector<AActor*> selected = Selection().GetSelectedOf<AActor>();
    ASSERT_EQ(selected.size(), 1u);
    AActor* copy = selected[0];
    EXPECT_EQ(copy->GetLevel(), west) << "in the chunk that holds it now";
    EXPECT_FLOAT_EQ(copy->Location.X, -1000.0f);
    EXPECT_TRUE(rock->IsPendingKill());
    EXPECT_TRUE(west->Package->IsDirty());
    EXPECT_TRUE(east->Package->IsDirty());

    FString undoError;
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), undoError)) << appToUTF8(undoError);
    EXPECT_FALSE(mEditor->Trans.CanUndo()) << "the drag and its re-homing were one step";
    AActor* back = nullptr;
    for (AActor* actor : east->GetActors())
        if (!actor->IsPendingKill() && actor->GetName() == L"Rock_1")
            back = actor;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Location, start);
    EXPECT_TRUE(copy->IsPendingKill()) << "the copy is gone again";
}

namespace
{
    std::uint16_t SampleOnDisk(const std::filesystem::path& aPng, std::int32_t aX, std::int32_t aY)
    {
        std::ifstream stream(aPng, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), {}};
        FImageGray16 image;
        std::string error;
        EXPECT_TRUE(appDecodePNGGray16(bytes, image, error)) << error;
        return image.Samples.empty() ? 0 : image.Samples[static_cast<std::size_t>(aY * image.SizeX + aX)];
    }
}

// An undo after a save left the chunk of what it took back marked as saved
// (a save of the changed chunks wrote nothing for it: the undone edit was
// lost on the next save), and made the actor again at the end of its chunk
// (the next save wrote the chunk reordered).
TEST_F(ChunkedSampleTest, ASaveAfterAnUndoWritesTheUndoneChunkAsItWasAndLeavesTheOthers)
{
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    const char* const files[] = {"Maps/ChunkedSample/ChunkedSample-00000000.umap",
                                 "Maps/ChunkedSample/ChunkedSample-ffff0000.umap",
                                 "Maps/ChunkedSample/ChunkedSample-0000ffff.umap", "Maps/ChunkedSample/ChunkedSample.umap"};
    const std::filesystem::path heights = mScratch / "Maps/ChunkedSample/ChunkedSample-00000000_Heights.png";
    ASSERT_TRUE(Run(IDM_SAVE));
    std::vector<std::string> saved;
    for (const char* file : files)
        saved.push_back(ReadContent(file));
    const std::uint16_t height = SampleOnDisk(heights, 3, 3);
    ULevel* east = FindStreaming("Maps/ChunkedSample/ChunkedSample-00000000")->LoadedLevel;
    // The edited chunk is written again at the end: as the writer makes it of what was read.
    saved[0] = east->KeptMapForm.Text;
    AActor* rock = nullptr;
    ATerrain* terrain = nullptr;
    for (AActor* actor : east->GetActors())
    {
        if (actor->GetName() == L"Rock_1")
            rock = actor;
        if (actor->IsA(ATerrain::StaticClass()))
            terrain = static_cast<ATerrain*>(actor);
    }
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(terrain, nullptr);
    // Two edits of the chunk, each an undo step: a move inside it, a terrain stroke.
    {
        FScopedTransaction move(mEditor->Trans, L"Move Actors");
        mEditor->Trans.Modify(*rock);
        rock->Location.Y += 100.0f;
        mEditor->NoteWorldChange(rock);
    }
    {
        FScopedTransaction stroke(mEditor->Trans, L"Terrain Paint");
        mEditor->Trans.ModifyTerrain(*terrain);
        terrain->SetHeight(3, 3, static_cast<std::uint16_t>(height + 500));
        terrain->UpdatePatches(2, 2, 4, 4);
        mEditor->NoteWorldChange(terrain);
    }
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_NE(ReadContent(files[0]), saved[0]);
    ASSERT_EQ(SampleOnDisk(heights, 3, 3), height + 500);

    // The stroke taken back, then saved as the editor saves changed chunks only.
    ASSERT_TRUE(Run(IDM_UNDO));
    EXPECT_TRUE(east->Package->IsDirty());
    EXPECT_TRUE(SaveWorldLevelsAndSpecs(*mEditor, &mUI, true, true, false).bSaved);
    EXPECT_EQ(SampleOnDisk(heights, 3, 3), height) << "the undone stroke is on disk";
    // The move taken back too, then the menu's save.
    ASSERT_TRUE(Run(IDM_UNDO));
    ASSERT_TRUE(Run(IDM_SAVE));
    for (std::size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(ReadContent(files[i]), saved[i]) << files[i] << ": as it was read";
    EXPECT_TRUE(mUI.Messages.empty());
}

namespace
{
    // Every file of the copied sample world by name, its bytes.
    std::map<std::string, std::string> SampleFiles(const std::filesystem::path& aScratch)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(aScratch / "Maps" / "ChunkedSample"))
        {
            std::ifstream stream(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(stream), {});
        }
        return files;
    }

    AActor* FindActor(ULevel& aLevel, const wchar_t* aName)
    {
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && actor->GetName() == aName)
                return actor;
        return nullptr;
    }
}

// A save wrote every loaded chunk: files the designer never touched gained a
// world-info block and lost their comments.
TEST_F(ChunkedSampleTest, ASaveWritesOnlyTheEditedChunkAndLeavesEveryOtherFileAsCommitted)
{
    const std::map<std::string, std::string> committed = SampleFiles(mScratch);
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_EQ(SampleFiles(mScratch), committed) << "a save with nothing edited changed a file";

    // An edit as the editor makes it (marked), and one that did not mark its
    // chunk: both are written.
    const struct
    {
        const char* Chunk;
        bool bMarked;
    } cases[] = {{"ChunkedSample-0000ffff", true}, {"ChunkedSample-ffffffff", false}};
    std::map<std::string, std::string> expected = committed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Chunk);
        ULevel* level = FindStreaming(std::string("Maps/ChunkedSample/") + c.Chunk)->LoadedLevel;
        AActor* rock = FindActor(*level, L"Rock_1");
        ASSERT_NE(rock, nullptr);
        if (c.bMarked)
        {
            FScopedTransaction move(mEditor->Trans, L"Move Actors");
            mEditor->Trans.Modify(*rock);
            rock->Location.X += 100.0f;
            mEditor->NoteWorldChange(rock);
        }
        else
        {
            rock->Location.X += 100.0f;
            ASSERT_FALSE(level->Package->IsDirty());
        }
        ASSERT_TRUE(Run(IDM_SAVE));
        const std::map<std::string, std::string> now = SampleFiles(mScratch);
        const std::string file = std::string(c.Chunk) + ".umap";
        ASSERT_NE(now.at(file), expected.at(file)) << "the edit was not written";
        // The chunk's own place: its map was at X=-3200.
        EXPECT_NE(now.at(file).find("Name=Rock_1\n  Location=(X=-3100,"), std::string::npos) << now.at(file);
        expected[file] = now.at(file);
        EXPECT_EQ(now, expected) << "a file the edit did not touch changed";
    }
    EXPECT_TRUE(mUI.Messages.empty());
}

// Undone back to what was read, the chunk may be written or left, but it
// loads as it was read, and the files it did not touch stay as committed.
TEST_F(ChunkedSampleTest, ASaveAfterUndoingBackToTheLoadedStateKeepsWhatWasRead)
{
    const std::map<std::string, std::string> committed = SampleFiles(mScratch);
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    // What the writer makes of each level as read.
    const auto forms = [] {
        std::map<FString, std::string> texts;
        for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
            if (streaming->LoadedLevel != nullptr)
                texts[streaming->PackageName] = streaming->LoadedLevel->KeptMapForm.Text;
        texts[GWorld->MapName] = GWorld->GetPersistentLevel()->KeptMapForm.Text;
        return texts;
    };
    const std::map<FString, std::string> read = forms();
    AActor* rock = FindActor(*FindStreaming("Maps/ChunkedSample/ChunkedSample-0000ffff")->LoadedLevel, L"Rock_1");
    ASSERT_NE(rock, nullptr);
    {
        FScopedTransaction move(mEditor->Trans, L"Move Actors");
        mEditor->Trans.Modify(*rock);
        rock->Location.Y += 250.0f;
        mEditor->NoteWorldChange(rock);
    }
    ASSERT_TRUE(Run(IDM_UNDO));
    ASSERT_TRUE(Run(IDM_SAVE));
    const std::map<std::string, std::string> now = SampleFiles(mScratch);
    for (const auto& [name, bytes] : committed)
        if (name != "ChunkedSample-0000ffff.umap")
        {
            EXPECT_EQ(now.at(name), bytes) << name;
        }
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    EXPECT_EQ(forms(), read);
    EXPECT_EQ(read.size(), 5u);
}

// A chunk file removed or replaced since the read is written again by the
// next save, as the editor holds it, though nothing in the chunk was edited.
TEST_F(ChunkedSampleTest, ASaveWritesAnUneditedChunkWhoseFileChangedOnDisk)
{
    const char* const cases[] = {"removed", "replaced"};
    for (const char* c : cases)
    {
        SCOPED_TRACE(c);
        std::string error;
        ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
        const ULevel* level = FindStreaming("Maps/ChunkedSample/ChunkedSample-ffff0000")->LoadedLevel;
        const std::filesystem::path file = mScratch / "Maps/ChunkedSample/ChunkedSample-ffff0000.umap";
        if (std::string(c) == "removed")
            std::filesystem::remove(file);
        else
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "ARVMap 1\n# another program's\n";
        ASSERT_TRUE(Run(IDM_SAVE));
        EXPECT_EQ(ReadContent("Maps/ChunkedSample/ChunkedSample-ffff0000.umap"), level->KeptMapForm.Text);
        EXPECT_NE(level->KeptMapForm.Text.find("Name=Rock_1"), std::string::npos);
    }
}
