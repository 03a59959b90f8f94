/*
 * Drives the world browser's runs from end to end: a test writes a small world and a request file,
 * starts a run by command-line switch or by direct call, and then examines the world in memory,
 * the map files, the log and whether the request file is gone. Many chunk maps carry a marker line
 * that a save drops, which tells a saved file from one left alone. For the lighting run a listener
 * also records the streaming levels just before they are removed, because that state cannot be
 * seen once the run has ended.
 */
#include "editor/chunks/WorldBrowserRuns.h"

#include "editor/EditorStartup.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/chunks/LevelBuilder.h"
#include "editor/chunks/MapChunkManager.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace ChunkTest;

namespace
{
    using WorldBrowserRunsTest = ChunkFixture;

    std::string Terrain(const std::string& aName, float aX, float aY)
    {
        // Returns just the actor block, without the "ARVMap 1" header. A caller that writes a
        // whole map through WriteFile has to put the header in front, as the create test does with
        // its template.
        return "Begin Actor Class=Engine.Terrain Name=" + aName + "\n  Location=(X=" + Fmt(aX) + ",Y=" + Fmt(aY) +
               ",Z=0)\nEnd Actor\n";
    }

    ATerrain* FindTerrain(const ULevelStreaming& aLevel, const std::string& aName)
    {
        // The level must be loaded, as LoadedLevel is followed without a test. The result is null
        // when no terrain has exactly this name.
        for (AActor* actor : aLevel.LoadedLevel->GetActors())
            if (actor->IsA(ATerrain::StaticClass()) && actor->GetName() == appFromUTF8(aName))
                return static_cast<ATerrain*>(actor);
        return nullptr;
    }

    // A line the save rewrites: saved files lose it, untouched ones keep it.
    constexpr const char* Marker = "# untouched\n";
}

TEST_F(WorldBrowserRunsTest, TheEditRunAttachesTheRequestedChunksMarksTheirEdgesAndSavesTheWorld)
{
    WriteWorld("W", {}, {});
    // Chunk-local coordinates: the origin is the chunk's centre.
    WriteChunk("W", {1, 2}, Terrain("Low", 0, -5000) + Terrain("High", 0, 5000) + Terrain("Inner", 0, 10));
    WriteChunk("W", {-1, 0}, Terrain("Edge", -5000, 0));
    // Comes after the chunk maps are written, so the cache is filled from a folder that holds
    // them.
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    appSetCmdLine(L"EDITOR -LOADPARTIALMAP");
    // Asks for the four edges on both chunks. The checks below show that a terrain still gets only
    // the side it touches.
    WriteRequest("WB-UNREAL|EDIT|W|x|W|W-00010002.umap|-W|-n|-e|-s|W-ffff0000.umap|-w|-n|-e|-s|");
    // The switch on the command line picks the run, and a null result would mean that no run was
    // found for it.
    ASSERT_TRUE(RunBatchSwitch(mRegistry, *mEditor, appCmdLine()) != nullptr);

    ULevelStreaming* chunk = FindStreaming("Maps/W/W-00010002");
    ASSERT_NE(chunk, nullptr);
    ASSERT_TRUE(chunk->IsA(ULevelStreamingDistance::StaticClass()));
    // Index times 10000 plus 5000: chunk 1, 2 has its centre at 15000, 25000, and index -1 gives
    // -5000 for the western chunk below.
    EXPECT_EQ(chunk->Origin, FVector(15000, 25000, 5000));
    EXPECT_EQ(static_cast<ULevelStreamingDistance*>(chunk)->MaxDistance, 50000.0f);
    ASSERT_NE(chunk->LoadedLevel, nullptr);
    // The borders lie 5000 from the centre. Y = -5000 is west, Y = 5000 is east and X = -5000 is
    // south, so Y runs from west to east and X from south to north. "Inner" at Y = 10 touches no
    // border and keeps no flag.
    EXPECT_EQ(FindTerrain(*chunk, "Low")->EdgeFlags, TERRAINEDGE_West);
    EXPECT_EQ(FindTerrain(*chunk, "High")->EdgeFlags, TERRAINEDGE_East);
    EXPECT_EQ(FindTerrain(*chunk, "Inner")->EdgeFlags, 0u);
    ULevelStreaming* west = FindStreaming("Maps/W/W-ffff0000");
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->Origin, FVector(-5000, 5000, 5000));
    EXPECT_EQ(FindTerrain(*west, "Edge")->EdgeFlags, TERRAINEDGE_South);

    EXPECT_TRUE(GWorld->GetWorldInfo()->bChunkedWorld);
    const std::string persistent = ReadContent("Maps/W/W.umap");
    EXPECT_NE(persistent.find("ChunkedWorld=True"), std::string::npos) << persistent;
    EXPECT_NE(persistent.find("Package=Maps/W/W-00010002"), std::string::npos);
    // The run's own announcement reached the chunk manager.
    EXPECT_EQ(FindChunkManager(*mEditor)->GetChunkFlags({2, -1}), ChunkLoaded | NeighboursLoaded);
    EXPECT_EQ(mEditor->Camera.Location.Z, FindTerrain(*chunk, "Low")->Location.Z + 1200.0f) << "cameras at the first terrain";
    // A run that was carried out removes its request, so the file's absence stands for completion
    // throughout these tests.
    EXPECT_FALSE(RequestExists());
}

TEST_F(WorldBrowserRunsTest, ARunWhoseMapIsNotInTheMapFolderLeavesTheRequest)
{
    WriteWorld("W", {}, {});
    // The folder exists but the map named in the third field does not, so the sort run has nothing
    // to load.
    WriteRequest("W|W|Elsewhere|0|0|0|0");
    RunWorldBrowserSortLayers(*mEditor);
    EXPECT_TRUE(RequestExists());
    // The edit parser refuses a create line. Leaving the file in place keeps the request for the
    // run it was written for.
    WriteRequest("WB-UNREAL|create|W|W|0|0");
    RunWorldBrowserEdit(*mEditor);
    EXPECT_TRUE(RequestExists()) << "another mode's request is left";
}

TEST_F(WorldBrowserRunsTest, ARangeWithMinimumOverMaximumVisitsNothingButStillEnds)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    appSetCmdLine(L"EDITOR -SORTLAYERS");
    // X runs from 1 to 0, which the parser accepts. The run must treat it as an empty range and
    // still load the map and remove the request.
    WriteRequest("W|W|W|1|0|0|0");
    RunWorldBrowserSortLayers(*mEditor);
    EXPECT_EQ(GWorld->MapName, L"Maps/W/W") << "the map is loaded";
    EXPECT_TRUE(GWorld->StreamingLevels.empty());
    EXPECT_FALSE(RequestExists());
}

TEST_F(WorldBrowserRunsTest, SortingLayersSavesEachChunkOfTheRangeAlone)
{
    WriteWorld("W", {}, {});
    // Grass is written first with priority 5 and Rock second with priority 1, so sorting by rising
    // priority has to swap them in the file.
    const std::string layered = "Begin Actor Class=Engine.Terrain Name=Ground\n  Layer=Textures.Grass\n  LayerPriority=5\n"
                                "  Layer=Textures.Rock\n  LayerPriority=1\nEnd Actor\n";
    for (const FChunkRef chunk : {FChunkRef{0, 0}, FChunkRef{1, 0}, FChunkRef{2, 0}})
        WriteChunk("W", chunk, std::string(Marker) + layered);
    appSetCmdLine(L"EDITOR -SORTLAYERS");
    // X from 0 to 1 at Y 0 covers the first two chunks and leaves out the third, at X 2.
    WriteRequest("W|W|W|0|1|0|0");
    RunWorldBrowserSortLayers(*mEditor);
    for (const char* saved : {"Maps/W/W-00000000.umap", "Maps/W/W-00010000.umap"})
    {
        const std::string text = ReadContent(saved);
        EXPECT_EQ(text.find(Marker), std::string::npos) << saved;
        // If Rock were missing, find would give npos, the largest value, and the comparison would
        // fail.
        EXPECT_LT(text.find("Textures.Rock"), text.find("Textures.Grass")) << saved << "\n" << text;
    }
    EXPECT_NE(ReadContent("Maps/W/W-00020000.umap").find(Marker), std::string::npos) << "outside the range";
    EXPECT_TRUE(GWorld->StreamingLevels.empty()) << "chunks dropped";
    EXPECT_FALSE(RequestExists());
}

TEST_F(WorldBrowserRunsTest, LightingLoadsTheNeighboursThatExistAndSavesOnlyTheCentre)
{
    WriteWorld("W", {}, {});
    // The centre, a neighbour beside it and one at its corner. The other six places around the
    // centre have no file, and the run must get past them.
    for (const FChunkRef chunk : {FChunkRef{0, 0}, FChunkRef{-1, 0}, FChunkRef{1, 1}})
        WriteChunk("W", chunk, std::string(Marker) + Terrain("Ground", 0, 0));
    appSetCmdLine(L"EDITOR -BUILDLIGHTING");
    // The range names the centre alone. The neighbours are loaded because they surround it, not
    // because they were requested.
    WriteRequest("W|W|W|0|0|0|0");
    ASSERT_TRUE(RunBatchSwitch(mRegistry, *mEditor, appCmdLine()) != nullptr);
    EXPECT_EQ(ReadContent("Maps/W/W-00000000.umap").find(Marker), std::string::npos) << "the centre is saved";
    EXPECT_NE(ReadContent("Maps/W/W-ffff0000.umap").find(Marker), std::string::npos);
    EXPECT_NE(ReadContent("Maps/W/W-00010001.umap").find(Marker), std::string::npos);
    EXPECT_TRUE(GWorld->StreamingLevels.empty());
    EXPECT_FALSE(RequestExists());
    EXPECT_TRUE(GIsRequestingExit) << "a lighting run closes the editor";
    // The flag is global, so it is put back before another test in the same process can see it.
    GIsRequestingExit = false;
}

namespace
{
    // What the lighting run holds when it lets a chunk's neighbourhood go.
    struct FNeighbourhoodLog
    {
        // A copy of what matters about a streaming level. The run drops its levels before the test
        // reads the log, so pointers to them would be no use by then.
        struct FLevel
        {
            std::string Name;
            std::uint32_t Flags;
            bool bBuilt;
        };
        std::vector<std::vector<FLevel>> Rounds;
        // Overwritten in each round, so it ends up with the state seen in the last one.
        bool bPersistentBuilt = false;
        void PreRemove(const Event_Editor_PreRemoveAllLevelsFromWorld*, void*)
        {
            // A round is added even if no level is streamed in, as happens when the persistent map
            // is loaded. The test therefore finds the chunk's build at index 1.
            std::vector<FLevel>& round = Rounds.emplace_back();
            // A level that is not loaded counts as not built: the null test stands in front of
            // IsBuilt, which needs the level itself.
            for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
                round.push_back({appToUTF8(streaming->PackageName), streaming->StreamingFlags,
                                 streaming->LoadedLevel != nullptr &&
                                     GLevelBuilder().IsBuilt(*streaming->LoadedLevel, L"BUILDLIGHTING")});
            bPersistentBuilt = GLevelBuilder().IsBuilt(*GWorld->GetPersistentLevel(), L"BUILDLIGHTING");
        }
        // The connection is made with this object's address, so the destructor has to undo it
        // before the local variable goes away.
        FNeighbourhoodLog() { ARVEventManager::GetInstance().Connect(this, &FNeighbourhoodLog::PreRemove); }
        ~FNeighbourhoodLog() { ARVEventManager::GetInstance().Disconnect(this, &FNeighbourhoodLog::PreRemove); }
    };

    std::size_t CountLines(const std::string& aText, const std::string& aStart)
    {
        std::size_t count = 0;
        // Counts occurrences wherever they stand, so the result is a number of lines only while
        // the text appears once per line. The search moves on by one character, so overlapping
        // hits count too.
        for (std::size_t at = aText.find(aStart); at != std::string::npos; at = aText.find(aStart, at + 1))
            ++count;
        return count;
    }
}

// The lighting run saved the centre and built nothing: no lighting build, no
// level selection, no streaming flags, no package unload; its memory lines
// counted objects.
TEST_F(WorldBrowserRunsTest, LightingBuildsTheCentreAndThePersistentLevelAndUnloadsWhatItLoaded)
{
    WriteWorld("W", {}, {});
    for (const FChunkRef chunk : {FChunkRef{0, 0}, FChunkRef{-1, 0}})
        WriteChunk("W", chunk, std::string(Marker) + Terrain("Ground", 0, 0));
    // The builder is shared across tests and keeps its log. An entry from an earlier lighting run
    // would break the exact comparison below.
    GLevelBuilder().ClearLog();
    // Must exist before the run starts, or the first removal would go unrecorded and the rounds
    // would be counted wrongly.
    FNeighbourhoodLog neighbourhood;
    const std::filesystem::path logFile = mUserDir / "lighting.log";
    appOpenLog(logFile.string());
    appSetCmdLine(L"EDITOR -BUILDLIGHTING");
    WriteRequest("W|W|W|0|0|0|0");
    ASSERT_TRUE(RunBatchSwitch(mRegistry, *mEditor, appCmdLine()) != nullptr);
    // Closed before the file is read back, so that the log's last lines are in it.
    appCloseLog();
    GIsRequestingExit = false;

    // One chunk in the range means one build. The neighbour adds no second entry.
    EXPECT_EQ(GLevelBuilder().GetLog(), (std::vector<FString>{L"BUILDLIGHTING"}));
    ASSERT_EQ(neighbourhood.Rounds.size(), 2u) << "the persistent map's load, then the chunk's build";
    const auto& round = neighbourhood.Rounds[1];
    ASSERT_EQ(round.size(), 2u);
    for (const auto& level : round)
    {
        SCOPED_TRACE(level.Name);
        // An exact comparison: the centre and its neighbour must both carry these three bits,
        // together 0xB0, and no other.
        EXPECT_EQ(level.Flags, 0x10u | 0x20u | 0x80u);
        // Works both ways: the centre must be built, and the neighbour must not be.
        EXPECT_EQ(level.bBuilt, level.Name == "Maps/W/W-00000000") << "only the centre of the chunks";
    }
    EXPECT_TRUE(neighbourhood.bPersistentBuilt) << "the persistent level is in the level browser's selection";
    EXPECT_NE(ReadContent("Maps/W/W-ffff0000.umap").find(Marker), std::string::npos) << "a neighbour is not saved";

    std::ifstream stream(logFile);
    // Reads the whole file unformatted, so blanks and line breaks are kept. The empty braces stand
    // for the end-of-stream iterator.
    const std::string log((std::istreambuf_iterator<char>(stream)), {});
    const std::size_t unloaded = log.find("Unloaded ");
    ASSERT_NE(unloaded, std::string::npos) << log;
    // "Unloaded " has 9 characters, so the number starts right after it, and stoi stops at the
    // first character that is no digit.
    EXPECT_GE(std::stoi(log.substr(unloaded + 9)), 2) << "the two chunk maps' packages";
    const std::size_t before = log.find("MEM USAGE BEFORE LOADMAP: ");
    ASSERT_NE(before, std::string::npos) << log;
    // The searched text has 26 characters including its last blank. The figure is read as an
    // unsigned 64-bit value, since a byte count may not fit an int.
    EXPECT_GT(std::stoull(log.substr(before + 26)), 1000000ull) << "resident bytes, not a count of objects";
}

// A request over the whole 16-bit grid visited 4.3e9 cells and logged a line
// for each; the range runs walk the chunk maps that exist.
TEST_F(WorldBrowserRunsTest, RangeRunsOverTheWholeGridVisitOnlyTheChunkMapsThatExist)
{
    WriteWorld("W", {}, {});
    // The second chunk lies at the end of both axes: -32768 is 8000 in hex and 32767 is 7fff,
    // hence W-80007fff. Likewise 3, -2 becomes W-0003fffe.
    for (const FChunkRef chunk : {FChunkRef{0, 0}, FChunkRef{-32768, 32767}, FChunkRef{3, -2}})
        WriteChunk("W", chunk, std::string(Marker) + Terrain("Ground", 0, 0));
    // Another world's chunk and a file that is no chunk map lie in the folder too.
    WriteFile("Maps/W/V-00000000.umap", std::string("ARVMap 1\n") + Marker);
    // The name starts like a chunk of this world but has no hex indices after the dash. A run that
    // took it for a chunk would upset the count of three below.
    WriteFile("Maps/W/W-notachunk.umap", std::string("ARVMap 1\n") + Marker);
    const std::filesystem::path logFile = mUserDir / "range.log";
    for (const wchar_t* run : {L"EDITOR -BUILDLIGHTING", L"EDITOR -SORTLAYERS"})
    {
        SCOPED_TRACE(appToUTF8(run));
        // Written anew for each run, because the run before has saved these maps and so removed
        // their markers.
        for (const FChunkRef chunk : {FChunkRef{0, 0}, FChunkRef{-32768, 32767}, FChunkRef{3, -2}})
            WriteChunk("W", chunk, std::string(Marker) + Terrain("Ground", 0, 0));
        appOpenLog(logFile.string());
        appSetCmdLine(run);
        WriteRequest("W|W|W|-32768|32767|-32768|32767");
        ASSERT_TRUE(RunBatchSwitch(mRegistry, *mEditor, appCmdLine()) != nullptr);
        appCloseLog();
        GIsRequestingExit = false;
        EXPECT_FALSE(RequestExists());
        for (const char* chunk : {"Maps/W/W-00000000.umap", "Maps/W/W-80007fff.umap", "Maps/W/W-0003fffe.umap"})
            EXPECT_EQ(ReadContent(chunk).find(Marker), std::string::npos) << chunk << " is worked on and saved";
        EXPECT_NE(ReadContent("Maps/W/V-00000000.umap").find(Marker), std::string::npos);
        std::ifstream stream(logFile);
        const std::string log((std::istreambuf_iterator<char>(stream)), {});
        // The log lines checked here belong to the lighting run; the sorting run is judged by the
        // files alone.
        if (std::wstring(run).find(L"LIGHTING") != std::wstring::npos)
        {
            EXPECT_EQ(CountLines(log, "MEM USAGE BEFORE BUILDING"), 3u) << "one line per chunk found";
            // Row by row: cy first.
            const std::size_t first = log.find("Building lighting for chunk Maps/W/W-0003fffe");
            const std::size_t second = log.find("Building lighting for chunk Maps/W/W-00000000");
            const std::size_t third = log.find("Building lighting for chunk Maps/W/W-80007fff");
            EXPECT_LT(first, second);
            EXPECT_LT(second, third);
            // Needed because npos is larger than any position: if the third line were missing,
            // both comparisons above would still pass.
            EXPECT_NE(third, std::string::npos);
        }
    }
}

TEST_F(WorldBrowserRunsTest, BuildShipAttachesOnlyTheFoldersChunkMapsUnloaded)
{
    WriteWorld("W", {}, {{0, 0}});
    // Three decoys in the world's folder: two maps whose names lack the dash and hex indices, and
    // a text file that has a chunk's name but not a map's extension.
    WriteFile("Maps/W/W_ship.umap", "ARVMap 1\n");
    WriteFile("Maps/W/wb_W.umap", "ARVMap 1\n");
    WriteFile("Maps/W/W-00010000.txt", "not a map\n");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    // The folder alone decides what is attached, as a buildship request lists no chunks.
    WriteRequest("WB-UNREAL|buildship|W|W.umap");
    RunWorldBrowserBuildShip(*mEditor);
    ASSERT_EQ(GWorld->StreamingLevels.size(), 1u);
    EXPECT_EQ(GWorld->StreamingLevels[0]->PackageName, L"Maps/W/W-00000000");
    // The persistent map needs just the package's name to refer to the chunk, so the run can save
    // the list without opening the chunk's map.
    EXPECT_EQ(GWorld->StreamingLevels[0]->LoadedLevel, nullptr) << "never loaded";
    const std::string persistent = ReadContent("Maps/W/W.umap");
    EXPECT_NE(persistent.find("Package=Maps/W/W-00000000"), std::string::npos) << persistent;
    EXPECT_FALSE(RequestExists());
}

TEST_F(WorldBrowserRunsTest, CreateMakesNewChunksFromTheTemplateAndLeavesExistingOnesUntouched)
{
    WriteFile("Maps/ChunkTemplate.umap", "ARVMap 1\n" + Terrain("Ground", 0, 0));
    // Takes the place of the first requested cell in advance. Its marker would be lost if the run
    // made the chunk again or merely saved it.
    WriteChunk("W", {0, 0}, std::string(Marker) + Terrain("Mine", 0, 0));
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    // Two cells, 0, 0 and 2, 3, of which just the second is new.
    WriteRequest("WB-UNREAL|create|W|W|0|0|2|3");
    EXPECT_EQ(RunCreateMapsCommandlet(*mEditor), 0);

    EXPECT_NE(ReadContent("Maps/W/W-00000000.umap").find(Marker), std::string::npos) << "its edits are kept";
    ULevelStreaming* made = FindStreaming("Maps/W/W-00020003");
    ASSERT_NE(made, nullptr);
    // The centre is 2 x 10000 + 5000 and 3 x 10000 + 5000. Z is 0 here, whereas the edit run
    // places its chunks at 5000, and the distance is half of the edit run's 50000.
    EXPECT_EQ(made->Origin, FVector(25000, 35000, 0));
    EXPECT_EQ(static_cast<ULevelStreamingDistance*>(made)->MaxDistance, 25000.0f);
    // The template's terrain is called "Ground". The copy is renamed after its chunk's eight hex
    // digits, so terrains of different chunks do not share a name.
    ATerrain* terrain = FindTerrain(*made, "Terrain_00020003A");
    ASSERT_NE(terrain, nullptr);
    // The corner is the centre less 5000 on both axes: 25000 becomes 20000 and 35000 becomes
    // 30000.
    EXPECT_EQ(terrain->Location, FVector(20000, 30000, 0)) << "at its chunk's corner";
    const std::string saved = ReadContent("Maps/W/W-00020003.umap");
    EXPECT_NE(saved.find("Terrain_00020003A"), std::string::npos) << saved;
    EXPECT_FALSE(RequestExists());
}

TEST_F(WorldBrowserRunsTest, AChunkMapThatWillNotLoadIsLoggedAndTheRunGoesOn)
{
    // Regression: settling waited for every level to load, also one whose file never will.
    WriteWorld("W", {}, {{1, 0}});
    // The file exists but names a class that cannot be found, so loading starts and then fails.
    WriteChunk("W", {0, 0}, "Begin Actor Class=Engine.NoSuchClass\nEnd Actor\n");
    appSetCmdLine(L"EDITOR -LOADPARTIALMAP");
    // The order matters: a broken map, a good one and one without a file. The good chunk comes
    // after a failure, so it is loaded only if the run carries on.
    WriteRequest("WB-UNREAL|edit|W|x|W|W-00000000.umap|x|x|x|x|W-00010000.umap|x|x|x|x|W-00020000.umap|x|x|x|x");
    RunWorldBrowserEdit(*mEditor);
    ULevelStreaming* broken = FindStreaming("Maps/W/W-00000000");
    ASSERT_NE(broken, nullptr);
    // The failed chunk stays attached to the world and is marked, which lets the run tell a level
    // that has given up from one still loading.
    EXPECT_TRUE(broken->bLoadFailed);
    EXPECT_TRUE(FindStreaming("Maps/W/W-00020000")->bLoadFailed) << "no file at all";
    EXPECT_NE(FindStreaming("Maps/W/W-00010000")->LoadedLevel, nullptr);
    // Failed chunks do not keep the request alive; the run counts as carried out.
    EXPECT_FALSE(RequestExists());
}
