/*
 * Drives the editor's chunk commands through menu ids, typed commands and direct calls, then
 * checks the loaded world, the maps on disk and what the user was told or asked. A test first
 * writes a small world or spawns actors, sets the reply the fake UI will give in mUI, and only
 * then runs the command. The fixture's mUI records messages and questions for the whole test, so
 * expected counts include earlier runs unless a test clears them. GWorld, the level builder's log
 * and the export hook are global state, which the tests clear or reset where a later check depends
 * on it.
 */
#include "editor/chunks/TerrainSplit.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/LevelBuilder.h"
#include "editor/chunks/WorldBrowserRuns.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#include <set>

using namespace ChunkTest;

namespace
{
    using ChunkCommandsTest = ChunkFixture;

    // Spawns a terrain whose size is given in patches, while SetHeights takes vertices, one more
    // per side: 100 patches need 101 x 101 = 10201 samples. All samples are 7, so the ground is
    // flat.
    ATerrain* SquareTerrain(ULevel& aLevel, const wchar_t* aName, std::int32_t aPatches)
    {
        auto* terrain = aLevel.SpawnActor<ATerrain>(FName(aName), FVector());
        terrain->DrawScale3D = FVector(100, 100, 1);
        const auto vertices = static_cast<std::size_t>(aPatches + 1);
        EXPECT_TRUE(terrain->SetHeights(aPatches + 1, aPatches + 1, std::vector<std::uint16_t>(vertices * vertices, 7)));
        return terrain;
    }

    // The heights of the loaded world's terrain aName: a square of aPatches, every sample aHeight.
    void SquareTerrainHeights(const wchar_t* aName, std::int32_t aPatches, std::uint16_t aHeight)
    {
        // Every loaded level is searched because the terrain may sit in a streaming level. If no
        // terrain has the name, nothing changes and no check fails here.
        for (ULevel* level : GWorld->GetLevels())
            for (AActor* actor : level->GetActors())
                if (actor->GetName() == aName && actor->IsA(ATerrain::StaticClass()))
                {
                    const auto vertices = static_cast<std::size_t>(aPatches + 1);
                    static_cast<ATerrain*>(actor)->SetHeights(aPatches + 1, aPatches + 1,
                                                              std::vector<std::uint16_t>(vertices * vertices, aHeight));
                }
    }

    // Lists the level's live terrains. Actors already marked for destruction can still be in the
    // actor list, so they are skipped to keep the counts exact.
    std::vector<ATerrain*> Terrains(const ULevel& aLevel)
    {
        std::vector<ATerrain*> terrains;
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()))
                terrains.push_back(static_cast<ATerrain*>(actor));
        return terrains;
    }
}

TEST_F(ChunkCommandsTest, SplittingAHundredSquareTerrainGivesAHundredNamedPieces)
{
    ATerrain* terrain = SquareTerrain(*mLevel, L"T", 100);
    EXPECT_EQ(SplitTerrainTo10x10(*terrain), 100u);
    // The original terrain is kept and becomes the first piece, so the pointer stays usable and 99
    // further terrains make up the hundred.
    EXPECT_EQ(terrain->GetName(), L"T_0-0");
    // A set, so two pieces sharing a name would bring the size below 100.
    std::set<FString> names;
    for (ATerrain* piece : Terrains(*mLevel))
    {
        names.insert(piece->GetName());
        EXPECT_EQ(piece->NumPatchesX(), 10) << appToUTF8(piece->GetName());
        EXPECT_EQ(piece->NumPatchesY(), 10) << appToUTF8(piece->GetName());
    }
    // With exactly 100 distinct names and each of the 100 expected ones found below, no piece can
    // carry a different name.
    ASSERT_EQ(names.size(), 100u);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(names.count(L"T_" + std::to_wstring(i) + L"-" + std::to_wstring(j)), 1u) << i << "-" << j;
}

TEST_F(ChunkCommandsTest, TheSplitCommandTellsOfOtherSizesAndAsksOnlyWithoutASelection)
{
    ATerrain* small = SquareTerrain(*mLevel, L"Small", 50);
    Select({small});
    // Run returns true because the command was handled, even though it refused to split.
    ASSERT_TRUE(Run(IDM_SPLIT_TERRAIN));
    EXPECT_EQ(mUI.Messages, (std::vector<FString>{L"Selected Terrain can not be split it is not a 100x100 chunk"}));
    EXPECT_TRUE(mUI.Questions.empty());
    EXPECT_EQ(Terrains(*mLevel).size(), 1u);

    // Without a selection: asked once; on no nothing is split, on yes every
    // terrain of a hundred patches.
    SquareTerrain(*mLevel, L"Big", 100);
    // The selection has to be emptied again, since a selected terrain sends the command down the
    // path that reports instead of asking.
    Select({});
    mUI.Answer = false;
    ASSERT_TRUE(Run(IDM_SPLIT_TERRAIN));
    EXPECT_EQ(mUI.Questions, (std::vector<FString>{L"Split All 100x100 terrain chucks to 10x10?"}));
    // Small and Big, both untouched.
    EXPECT_EQ(Terrains(*mLevel).size(), 2u);
    mUI.Answer = true;
    ASSERT_TRUE(Run(IDM_SPLIT_TERRAIN));
    // Big's 100 pieces plus Small, which the split of all terrains passes over because it has 50
    // patches per side.
    EXPECT_EQ(Terrains(*mLevel).size(), 101u);
    // Typed, with no one to answer, nothing is split.
    EXPECT_TRUE(mEditor->Exec(L"map split_to_10x10"));
}

TEST_F(ChunkCommandsTest, TheBuildMenuRunsItsBuildsInOrderAndAsksAboutHiddenLevels)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
    struct FCase
    {
        std::int32_t Id;
        std::vector<FString> Log;
    };
    // Each entry pairs a menu id with the exact builder commands it must log, in order. Geometry
    // builds leave this log empty, and the full build, unlike the paths and cover entries, logs no
    // BUILDCOMBATZONES.
    const FCase cases[] = {
        {IDM_BUILD_GEOMETRY, {}},
        {IDM_BUILD_VISIBLE_GEOMETRY, {}},
        {IDM_BUILD_LIGHTING, {L"BUILDLIGHTING"}},
        {IDM_BUILD_PATHS,
         {L"DEFINEPATHS REVIEWPATHS=1 SHOWMAPCHECK=0", L"BUILDCOVER FROMDEFINEPATHS=0", L"BUILDCOMBATZONES FROMDEFINEPATHS=0"}},
        {IDM_BUILD_COVER, {L"BUILDCOVER FROMDEFINEPATHS=0", L"BUILDCOMBATZONES FROMDEFINEPATHS=0"}},
        {IDM_BUILD_ALL, {L"BUILDLIGHTING", L"DEFINEPATHS REVIEWPATHS=1 SHOWMAPCHECK=0", L"BUILDCOVER FROMDEFINEPATHS=0"}},
        {IDM_BUILD_UNUSED, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Id);
        // Without this, each case would also see the commands of the cases before it.
        GLevelBuilder().ClearLog();
        ASSERT_TRUE(Run(c.Id));
        EXPECT_EQ(GLevelBuilder().GetLog(), c.Log);
    }
    // The last case cleared the log, so the built mark is kept apart from it. It is checked on the
    // chunk's level to show that a build reaches streaming levels and not just the persistent one.
    EXPECT_TRUE(GLevelBuilder().IsBuilt(*FindStreaming("Maps/W/W-00000000")->LoadedLevel, L"BUILDCOVER"));

    // A hidden level: the question, and on no nothing is built or marked.
    FindStreaming("Maps/W/W-00000000")->bShouldBeVisibleInEditor = false;
    // The earlier builds may have dirtied the package; starting from a clean flag makes any mark
    // left by the declined build visible.
    GWorld->GetPersistentLevel()->Package->SetDirtyFlag(false);
    GLevelBuilder().ClearLog();
    mUI.Answer = false;
    ASSERT_TRUE(Run(IDM_BUILD_COVER));
    // A total of one also proves that none of the seven runs above asked anything while all levels
    // were visible.
    EXPECT_EQ(mUI.Questions.size(), 1u);
    EXPECT_TRUE(GLevelBuilder().GetLog().empty());
    EXPECT_FALSE(GWorld->GetPersistentLevel()->Package->IsDirty());
    // The shell's own entries still run through the handler.
    ASSERT_TRUE(Run(IDM_UNHIDE_LEVELS));
    EXPECT_TRUE(FindStreaming("Maps/W/W-00000000")->bShouldBeVisibleInEditor);
}

TEST_F(ChunkCommandsTest, MapChunksSavesTheWorldAsChunkMapsUnderTheEnteredName)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    // Both files are read before the command runs, so the comparison at the end is against their
    // exact earlier text.
    const std::string oldWorld = ReadContent("Maps/W/W.umap");
    const std::string oldChunk = ReadContent("Maps/W/W-00000000.umap");
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
    mUI.Text = L"Desert";
    ASSERT_TRUE(Run(IDM_BUILD_MAP_CHUNKS));
    // The streamed message is evaluated only when the check fails, so Messages[0] is not read from
    // an empty list.
    EXPECT_TRUE(mUI.Messages.empty()) << appToUTF8(mUI.Messages[0]);
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "Desert" / "Desert.umap"));
    // The editor goes on working in the new world, not in the one it was made from.
    EXPECT_EQ(GWorld->MapName, L"Maps/Desert/Desert");
    EXPECT_NE(ReadContent("Maps/Desert/Desert.umap").find("ChunkedWorld=True"), std::string::npos);
    // The new world names its own chunk maps; the old world is as it was.
    const std::string persistent = ReadContent("Maps/Desert/Desert.umap");
    EXPECT_NE(persistent.find("Package=Maps/Desert/Desert-00000000"), std::string::npos) << persistent;
    EXPECT_EQ(persistent.find("Maps/W/"), std::string::npos) << persistent;
    EXPECT_NE(ReadContent("Maps/Desert/Desert-00000000.umap").find("Rock_1"), std::string::npos);
    EXPECT_EQ(ReadContent("Maps/W/W.umap"), oldWorld);
    EXPECT_EQ(ReadContent("Maps/W/W-00000000.umap"), oldChunk);

    mUI.Text = L"../Elsewhere";
    mUI.Messages.clear();
    ASSERT_TRUE(Run(IDM_BUILD_MAP_CHUNKS));
    EXPECT_EQ(mUI.Messages.size(), 1u) << "a name that is no map name is refused";
}

TEST_F(ChunkCommandsTest, TheExportRunHandsTheRangeOverWithChunkMapXFirst)
{
    // Stands in for the exporter and records what it is handed. Both calls return true, so the run
    // sees each step succeed.
    struct FRecordingExport final : FWorldExportHook
    {
        bool exportWorldPackage(const FString&, std::int32_t aMinX, std::int32_t aMaxX, std::int32_t aMinY,
                                std::int32_t aMaxY) override
        {
            Bounds = {aMinX, aMaxX, aMinY, aMaxY};
            return true;
        }
        bool exportStreamingLevel(ULevelStreaming& aLevel) override
        {
            Levels.push_back(aLevel.PackageName);
            return true;
        }
        std::vector<std::int32_t> Bounds;
        std::vector<FString> Levels;
    } exporter;
    WriteWorld("W", {}, {{2, -1}, {3, -1}});
    appSetCmdLine(L"EDITOR -BWEXPORT");
    // The last four fields are the range as min X, max X, min Y, max Y: X from 2 to 3 and Y from
    // -1 to 0.
    WriteRequest("W|W|W|2|3|-1|0");
    SetWorldExportHook(&exporter);
    RunWorldBrowserExport(*mEditor);
    // The hook is a pointer to a local object, so it is taken back before that object goes out of
    // scope.
    SetWorldExportHook(nullptr);
    // The exporter's chunk z runs along engine X: the chunk maps' first index.
    EXPECT_EQ(exporter.Bounds, (std::vector<std::int32_t>{2, 3, -1, 0}));
    // A map name holds each index as four hex digits, so Y = -1 becomes ffff. The range also
    // covers Y = 0, but no chunk was written there and none is handed over.
    EXPECT_EQ(exporter.Levels, (std::vector<FString>{L"Maps/W/W-0002ffff", L"Maps/W/W-0003ffff"}));
    // The run uses up its request, so the same export does not start again.
    EXPECT_FALSE(RequestExists());
}

TEST_F(ChunkCommandsTest, CreateSpawnPointSetPlacesASpawnSetAndOtherWordsDoNothing)
{
    mEditor->ClickLocation = FVector(100, 200, 0);
    // Counts across the whole world, whichever level the new actor lands in.
    const auto spawnSets = [] {
        std::size_t count = 0;
        for (FActorIterator it(*GWorld); it; ++it)
            count += it->IsA(AARVSpecSpawnSet::StaticClass()) ? 1 : 0;
        return count;
    };
    for (const wchar_t* nothing : {L"CREATE", L"CREATE FOO"})
        EXPECT_TRUE(mEditor->Exec(nothing)) << "handled";
    EXPECT_EQ(spawnSets(), 0u);
    ASSERT_TRUE(mEditor->Exec(L"create spawnpointset"));
    ASSERT_EQ(spawnSets(), 1u);
    // The new actor becomes the only selection; this must hold before front() is called below.
    ASSERT_EQ(Selection().Num(), 1u);
    EXPECT_EQ(Selection().GetSelectedOf<AActor>().front()->Location, FVector(100, 200, 0))
        << "no viewport to trace from: the last click location";
    // Regression: the command placed past the context menu's placement.
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Create Actor") << "placed as the context menu places";
}

TEST_F(ChunkCommandsTest, MapRebuildMakesEachLevelsModelFromItsBrushes)
{
    // One triangle and one four-cornered face, so each model built from this brush must have two
    // nodes.
    const std::string brush = "Begin Actor Class=Engine.Brush Name=Ramp\n  Location=(X=10,Y=0,Z=0)\n"
                              "  DrawScale3D=(X=2,Y=1,Z=1)\n"
                              "  Polygon=(X=0,Y=0,Z=0);(X=100,Y=0,Z=0);(X=0,Y=100,Z=0)\n"
                              "  Polygon=(X=0,Y=0,Z=0);(X=0,Y=100,Z=0);(X=0,Y=0,Z=100);(X=0,Y=50,Z=120)\nEnd Actor\n";
    // The persistent map and the chunk both get the brush; WriteChunk writes the chunk's map
    // separately.
    WriteWorld("W", {{0, 0}}, {}, brush);
    WriteChunk("W", {0, 0}, brush);
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/W/W", error)) << error;
    ULevel* chunk = FindStreaming("Maps/W/W-00000000")->LoadedLevel;
    ASSERT_TRUE(Run(IDM_BUILD_GEOMETRY));
    ULevel* persistent = GWorld->GetPersistentLevel();
    // Stops the test here if the count is wrong, since nodes 0 and 1 are indexed below.
    ASSERT_EQ(persistent->Model.Nodes.size(), 2u);
    EXPECT_EQ(chunk->Model.Nodes.size(), 2u);
    const FBspNode& floor = persistent->Model.Nodes[0];
    // The corner at X = 100 is scaled by 2 and then moved by 10: 100 * 2 + 10 = 210.
    EXPECT_EQ(floor.Vertices[1], FVector(210, 0, 0)) << "scaled and placed";
    EXPECT_EQ(floor.Normal, FVector(0, 0, 1));
    EXPECT_EQ(persistent->Model.Nodes[1].Vertices.size(), 4u);

    // ALLVISIBLE leaves hidden levels as they are.
    FindStreaming("Maps/W/W-00000000")->bShouldBeVisibleInEditor = false;
    // Emptied by hand so that a rebuild of the hidden level would show up as new nodes.
    chunk->Model.Nodes.clear();
    ASSERT_TRUE(mEditor->Exec(L"MAP REBUILD ALLVISIBLE"));
    EXPECT_TRUE(chunk->Model.Nodes.empty());

    // A brush is saved with its faces.
    ASSERT_TRUE(mEditor->SaveMap((mScratch / "Maps" / "W" / "W.umap").string(), error)) << error;
    // Faces are saved in the brush's own space: the corner is written as X = 100, not as the 210
    // of the model.
    EXPECT_NE(ReadContent("Maps/W/W.umap").find("Polygon=(X=0,Y=0,Z=0);(X=100,Y=0,Z=0);(X=0,Y=100,Z=0)"),
              std::string::npos);
    FMapData data;
    // Too few corners for a face, a corner that is no vector, and no corners at all.
    for (const char* bad : {"(X=0,Y=0,Z=0);(X=1,Y=0,Z=0)", "(X=0,Y=0,Z=0);(X=1,Y=0,Z=0);nothing", ""})
    {
        const std::string text = std::string("ARVMap 1\nBegin Actor Class=Engine.Brush\n  Polygon=") + bad + "\nEnd Actor\n";
        // The text itself parses; the polygon is checked only when the actors are spawned.
        ASSERT_TRUE(ParseMapText(text, "Bad.umap", data, error));
        ULevel* level = ULevel::CreateLevel(GWorld, FName(L"Scratch"));
        EXPECT_FALSE(SpawnMapActors(*level, data, FVector(), "Bad.umap", error)) << bad;
        EXPECT_NE(error.find("of property 'Polygon'"), std::string::npos) << error;
        // Each pass creates a level with the same name, so the old one is torn down and collected
        // first.
        level->Cleanup();
        UObject::CollectGarbage();
    }
}

TEST_F(ChunkCommandsTest, ABrowserPrefixNamesChunksAfterTheWorldsMap)
{
    GWorld->MapName = L"Maps/Desert/wb_desert";
    // The browser prefix is dropped although the map's name spells it in lower case; a name
    // without it, as on the next line, comes back unchanged.
    EXPECT_EQ(ChunkPrefixFor(L"WB_desert"), L"desert");
    EXPECT_EQ(ChunkPrefixFor(L"Desert"), L"Desert");
    EXPECT_EQ(GetWorldFolder(L"Desert"), L"Maps/Desert");
}

// Map Chunks on a plain world made no chunk maps and rewrote the old world's
// streaming levels in place.
TEST_F(ChunkCommandsTest, MapChunksOfAPlainWorldMakesChunkMapsAndLeavesTheOldFilesAlone)
{
    // The persistent map has a hut, a terrain with a height picture and one streaming level, none
    // of it named by chunk.
    const std::string plain = "ARVMap 1\n"
                              "Begin Actor Class=Engine.StaticMeshActor Name=Hut_1\n  Location=(X=100,Y=100,Z=0)\nEnd Actor\n"
                              "Begin Actor Class=Engine.Terrain Name=Base\n  Location=(X=0,Y=0,Z=-10)\n"
                              "  Heightmap=Maps.Plain_Base\nEnd Actor\n"
                              "Begin StreamingLevel\n  Package=Maps/Plain_Part\nEnd StreamingLevel\n";
    // The rock lies at negative X and beyond 10000 in Y, so its chunk needs a negative index.
    // Ground names no height picture and gets its heights in memory after loading.
    const std::string part = "ARVMap 1\n"
                             "Begin Actor Class=Engine.StaticMeshActor Name=Rock_1\n  Location=(X=-500,Y=12000,Z=0)\nEnd Actor\n"
                             "Begin Actor Class=Engine.Terrain Name=Ground\n  Location=(X=10,Y=20,Z=0)\nEnd Actor\n";
    WriteFile("Maps/Plain.umap", plain);
    {
        // The picture Base refers to, 3 x 3 samples, has to be on disk before the map is loaded.
        FImageGray16 image;
        image.SizeX = 3;
        image.SizeY = 3;
        image.Samples.assign(9, 5);
        std::string pngError;
        ASSERT_TRUE(appSavePNGGray16File((mScratch / "Maps" / "Plain_Base.png").string(), image, pngError)) << pngError;
    }
    WriteFile("Maps/Plain_Part.umap", part);
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    const std::string basePicture = ReadContent("Maps/Plain_Base.png");
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/Plain", error)) << error;
    // 5 x 5 samples of 9 that exist in no file, so finding 9 after the reload proves the command
    // saved the loaded heights.
    SquareTerrainHeights(L"Ground", 4, 9);
    // The same name as the old world is allowed, because the new maps go one folder deeper, to
    // Maps/Plain/Plain.
    mUI.Text = L"Plain";
    ASSERT_TRUE(Run(IDM_BUILD_MAP_CHUNKS));
    EXPECT_TRUE(mUI.Messages.empty()) << appToUTF8(mUI.Messages[0]);
    EXPECT_EQ(ReadContent("Maps/Plain.umap"), plain);
    EXPECT_EQ(ReadContent("Maps/Plain_Part.umap"), part);
    EXPECT_EQ(ReadContent("Maps/Plain_Base.png"), basePicture);
    const std::string persistent = ReadContent("Maps/Plain/Plain.umap");
    EXPECT_EQ(persistent.find("Plain_Part"), std::string::npos) << persistent;
    EXPECT_EQ(persistent.find("Hut_1"), std::string::npos) << "placed actors live in their chunks";
    // Chunks are 10000 units wide and indices round down: the rock at (-500, 12000) falls in chunk
    // (-1, 1), written ffff0001, and the hut at (100, 100) in chunk (0, 0).
    const struct
    {
        const char* File;
        const char* Holds;
    } chunks[] = {
        {"Maps/Plain/Plain-00000000.umap", "Hut_1"},
        {"Maps/Plain/Plain-ffff0001.umap", "Rock_1"},
        {"Maps/Plain/Plain-00000000.umap", "Class=Engine.Terrain"},
    };
    for (const auto& c : chunks)
    {
        SCOPED_TRACE(c.File);
        // Cuts the five characters of ".umap", since the persistent map names packages without the
        // extension.
        EXPECT_NE(persistent.find(std::string("Package=") + std::string(c.File).substr(0, std::string(c.File).size() - 5)),
                  std::string::npos) << persistent;
        EXPECT_NE(ReadContent(c.File).find(c.Holds), std::string::npos) << ReadContent(c.File);
    }
    // The terrain's heights are the new chunk's own picture.
    const std::string chunk = ReadContent("Maps/Plain/Plain-00000000.umap");
    EXPECT_NE(chunk.find("Heightmap=Maps.Plain.Plain-00000000.Ground_Heights"), std::string::npos) << chunk;
    // Base belonged to the persistent level and stays there, unlike Ground from the streaming
    // level, but its heights are written anew under the new world's folder.
    EXPECT_NE(persistent.find("Heightmap=Maps.Plain.Plain.Base_Heights"), std::string::npos) << persistent;
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "Plain" / "Plain" / "Base_Heights.png"));

    std::string reopenError;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/Plain/Plain", reopenError)) << reopenError;
    std::set<std::string> names;
    for (ULevel* level : GWorld->GetLevels())
        for (AActor* actor : level->GetActors())
            names.insert(appToUTF8(actor->GetName()));
    for (const char* name : {"Hut_1", "Rock_1", "Ground"})
        EXPECT_EQ(names.count(name), 1u) << name << " is in the new world once";
    for (ULevel* level : GWorld->GetLevels())
        for (AActor* actor : level->GetActors())
            if (actor->GetName() == L"Ground")
            {
                // This check is skipped if no Ground exists; the name check above catches that
                // case.
                EXPECT_EQ(static_cast<ATerrain*>(actor)->Heights.front(), 9) << "its heights came along";
            }
}
