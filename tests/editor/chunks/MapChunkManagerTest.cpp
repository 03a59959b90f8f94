/*
 * Checks the arithmetic between chunk indices, map names, origins and manager keys, and then what
 * the chunk manager holds after a map load. The fixture tests write a world, load it through the
 * editor engine and read back flags, bounds and levels. Where the order of load events matters, an
 * FEventLog is alive during the load and its names are compared as a list. Command line switches
 * set before a load decide whether the streaming levels stay in the world.
 */
#include "editor/chunks/MapChunkManager.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

using namespace ChunkTest;

namespace
{
    class MapChunkManagerTest : public ChunkFixture
    {
    protected:
        MapChunkManager& Manager()
        {
            MapChunkManager* manager = FindChunkManager(*mEditor);
            EXPECT_NE(manager, nullptr);
            return *manager;
        }
        // The assertion ends only this helper when a load fails; the calling test carries on with
        // its own checks.
        void Load(const std::string& aWorld)
        {
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(appFromUTF8("Maps/" + aWorld + "/" + aWorld), error)) << error;
        }
    };

    // Records events only while it is in scope, so where a test declares it decides which loads
    // are seen. The hub holds its address, so it has to stay in place until the destructor
    // disconnects it.
    struct FEventLog
    {
        std::vector<std::string> Names;
        void PreLoad(const Event_Editor_PreLoadMap*, void*) { Names.push_back("PreLoadMap"); }
        void PreRemove(const Event_Editor_PreRemoveAllLevelsFromWorld*, void*)
        {
            // The count is taken when the event arrives. "PreRemoveAll:2" followed by an empty
            // StreamingLevels shows that the event came before the levels were stripped.
            Names.push_back("PreRemoveAll:" + std::to_string(GWorld->StreamingLevels.size()));
        }
        void PostLoad(const Event_Editor_PostLoadMap*, void*) { Names.push_back("PostLoadMap"); }
        void Loaded(const Event_Editor_ChunkManagerLoaded*, void*) { Names.push_back("ChunkManagerLoaded"); }
        FEventLog()
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &FEventLog::PreLoad);
            hub.Connect(this, &FEventLog::PreRemove);
            hub.Connect(this, &FEventLog::PostLoad);
            hub.Connect(this, &FEventLog::Loaded);
        }
        ~FEventLog()
        {
            // Mirrors the constructor's four connections; one left over would have the hub call
            // into a dead object.
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &FEventLog::PreLoad);
            hub.Disconnect(this, &FEventLog::PreRemove);
            hub.Disconnect(this, &FEventLog::PostLoad);
            hub.Disconnect(this, &FEventLog::Loaded);
        }
    };
}

TEST(ChunkGridTest, IndicesNamesAndKeysRoundTripOverTheGrid)
{
    for (int x = -50; x <= 50; ++x)
        for (int y = -50; y <= 50; ++y)
        {
            const auto cx = static_cast<std::int16_t>(x);
            const auto cy = static_cast<std::int16_t>(y);
            const FString name = FChunkGrid::MapName(L"W", cx, cy);
            std::int16_t rx = 0;
            std::int16_t ry = 0;
            ASSERT_TRUE(FChunkGrid::ParseIndices(name, rx, ry));
            ASSERT_EQ(rx, cx);
            ASSERT_EQ(ry, cy);
            // Every point of the chunk, its corners included, maps back to it.
            for (const float dx : {0.0f, 0.5f, 9999.0f})
                for (const float dy : {0.0f, 9999.0f})
                {
                    // Negative chunks need rounding down, not towards zero: for x = -1 and dx =
                    // 9999 the point is -1, which belongs to chunk -1, while truncation would give
                    // 0.
                    ASSERT_EQ(FChunkGrid::IndexOf(10000.0f * x + dx), cx) << x << " " << dx;
                    ASSERT_EQ(FChunkGrid::IndexOf(10000.0f * y + dy), cy);
                }
            ULevelStreaming level;
            // The key's origin is put on a level and read back, so the two conversions are checked
            // as inverses over the whole range.
            const auto [ox, oy] = ChunkKeyToOrigin({x, y});
            level.Origin = FVector(static_cast<float>(ox), static_cast<float>(oy), 0.0f);
            ASSERT_EQ(OriginToChunkKey(level), (ChunkKey{x, y}));
        }
    EXPECT_EQ(FChunkGrid::MapName(L"P", -1, 2), L"P-ffff0002");
    std::int16_t x = 0;
    std::int16_t y = 0;
    // In turn: no name at all, too few digits, a last character that is not hex, and a space among
    // the digits.
    for (const wchar_t* bad : {L"", L"P-0001", L"P-0001000g", L"P-0001 002"})
        EXPECT_FALSE(FChunkGrid::ParseIndices(bad, x, y)) << appToUTF8(bad);
}

TEST(ChunkGridTest, OriginsGiveTheManagersKeysAndBack)
{
    struct FCase
    {
        FVector Origin;
        ChunkKey Key;
    };
    // The key is {Y index, -X index}. Origin (-15000, 15000) has X index -2 and Y index 1, hence
    // {1, 2}. Z plays no part, and the last case is a chunk's corner instead of its centre.
    for (const FCase& c : {FCase{{5000, 5000, 7}, {0, 0}}, FCase{{-15000, 15000, 0}, {1, 2}},
                           FCase{{15000, -5000, 0}, {-1, -1}}, FCase{{0, 0, 0}, {0, 0}}})
    {
        ULevelStreaming level;
        level.Origin = c.Origin;
        EXPECT_EQ(OriginToChunkKey(level), c.Key) << c.Origin.X << "," << c.Origin.Y;
    }
    // The way back gives the centre: X = 10000 * -2 + 5000 = -15000 and Y = 10000 * 1 + 5000 =
    // 15000. A corner origin therefore does not come back as itself.
    EXPECT_EQ(ChunkKeyToOrigin({1, 2}), (std::pair<std::int32_t, std::int32_t>{-15000, 15000}));
    EXPECT_EQ(ChunkKeyToOrigin({-1, -1}), (std::pair<std::int32_t, std::int32_t>{15000, -5000}));
}

TEST(WorldBaseMapNameTest, TheLastElementWithoutTheBrowsersPrefix)
{
    UWorld world;
    // The prefix goes in either letter case and the rest keeps its own. Combat_Terrain_Test is a
    // fixed substitution that no stripping would yield, and an empty map name stays empty.
    for (const auto& [map, base] : std::vector<std::pair<FString, FString>>{{L"Maps/Sample", L"Sample"},
                                                                           {L"Maps/W/wb_desert", L"desert"},
                                                                           {L"WB_Desert", L"Desert"},
                                                                           {L"Maps/Combat_Terrain_Test", L"CombatSim"},
                                                                           {L"", L""}})
    {
        world.MapName = map;
        EXPECT_EQ(world.GetBaseMapName(), base) << appToUTF8(map);
    }
}

TEST_F(MapChunkManagerTest, TheEditorEngineMakesOneManagerForItsLife)
{
    EXPECT_NE(FindChunkManager(*mEditor), nullptr);
    // No map has been loaded by the test yet, so the manager exists before it has any chunks.
    EXPECT_TRUE(Manager().IsEmpty());
}

TEST_F(MapChunkManagerTest, AWorldWithoutStreamingLevelsLeavesAnEmptyTableAndStillAnnouncesIt)
{
    WriteWorld("W", {}, {});
    FEventLog log;
    Load("W");
    EXPECT_TRUE(Manager().IsEmpty());
    // Empty bounds are inverted, minimum above maximum, so a loop from one to the other does not
    // run.
    EXPECT_GT(Manager().GetBounds().MinX, Manager().GetBounds().MaxX);
    // ChunkManagerLoaded is queued, so the log lacks it until this call delivers it; the other
    // three arrive during the load.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(log.Names, (std::vector<std::string>{"PreLoadMap", "PreRemoveAll:0", "PostLoadMap", "ChunkManagerLoaded"}));
}

TEST_F(MapChunkManagerTest, NeighbourFlagsFollowTheLoadedChunksOfABlock)
{
    // Chunk (cx, cy) has the key {cy, -cx}.
    WriteWorld("W", {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {5, 5}},
               {{0, 0}, {5, 5}});
    Load("W");
    EXPECT_EQ(Manager().GetChunkFlags({0, 0}), ChunkLoaded) << "the centre's neighbours are not loaded";
    EXPECT_EQ(Manager().GetChunkFlags({5, -5}), ChunkLoaded | NeighboursLoaded) << "no declared neighbour";
    // Key {1, 1} is chunk (-1, 1), declared without a file; {40, 40} is not declared at all. Both
    // give 0, so the flags alone do not tell the two apart.
    EXPECT_EQ(Manager().GetChunkFlags({1, 1}), 0);
    EXPECT_EQ(Manager().GetChunkFlags({40, 40}), 0);
    // Bounds are in keys and take in declared chunks, loaded or not: X runs over the chunks' Y (-1
    // to 5), Y over their negated X (-5 to 1).
    EXPECT_EQ(Manager().GetBounds().MinX, -1);
    EXPECT_EQ(Manager().GetBounds().MaxX, 5);
    EXPECT_EQ(Manager().GetBounds().MinY, -5);
    EXPECT_EQ(Manager().GetBounds().MaxY, 1);
    ASSERT_NE(Manager().FindChunkLevel({0, 0}), nullptr);
    EXPECT_EQ(Manager().FindChunkLevel({0, 0})->PackageName, L"Maps/W/W-00000000");
    EXPECT_EQ(Manager().FindChunkLevel({1, 1}), nullptr) << "declared, not loaded";

    // The same world is written again without chunk (5, 5). Its map file is still in the folder,
    // but the persistent map no longer declares it.
    WriteWorld("W", {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}},
               {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}});
    Load("W");
    // The outer chunks of the block count as having their neighbours loaded too, since undeclared
    // places around them are not waited for.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            EXPECT_EQ(Manager().GetChunkFlags({x, y}), ChunkLoaded | NeighboursLoaded) << x << "," << y;
    EXPECT_EQ(Manager().GetChunkFlags({5, -5}), 0) << "the last world's chunks are gone";
}

TEST_F(MapChunkManagerTest, PartialLoadsListDeclaredChunksAndLeaveTheAnnouncementToTheirRun)
{
    WriteWorld("W", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}});
    for (const wchar_t* commandLine : {L"EDITOR -LOADPARTIALMAP", L"EDITOR -SORTLAYERS", L"EDITOR -BWEXPORT"})
    {
        SCOPED_TRACE(appToUTF8(commandLine));
        appSetCmdLine(commandLine);
        FEventLog log;
        Load("W");
        EXPECT_TRUE(GWorld->StreamingLevels.empty()) << "stripped";
        EXPECT_EQ(Manager().GetChunkFlags({0, 0}), 0);
        EXPECT_FALSE(Manager().IsEmpty()) << "both declared chunks are known";
        // Chunk (1, 0) has the key {0, -1}, so the bounds still cover a chunk whose level was
        // stripped.
        EXPECT_EQ(Manager().GetBounds().MinY, -1);
        // Only the partial load holds back PostLoadMap; the other two switches strip the levels
        // but still send it.
        const bool partial = std::wstring(commandLine).find(L"PARTIAL") != std::wstring::npos;
        std::vector<std::string> expected{"PreLoadMap", "PreRemoveAll:2"};
        if (!partial)
            expected.push_back("PostLoadMap");
        EXPECT_EQ(log.Names, expected);
    }
}

TEST_F(MapChunkManagerTest, APlayWorldLoadSendsNoneOfTheEditorsLoadEvents)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    ASSERT_TRUE(mEditor->Exec(L"map load file=\"W.umap\""));
    // Connected after the ordinary load, so that only the play world's load could fill the log.
    FEventLog log;
    ASSERT_TRUE(mEditor->Exec(L"MAP LOAD FILE=W PLAYWORLD=1"));
    EXPECT_TRUE(log.Names.empty());
    EXPECT_FALSE(mEditor->Exec(L"MAP LOAD FILE=Missing")) << "a map the folder does not have";
    EXPECT_EQ(Manager().GetChunkFlags({0, 0}), ChunkLoaded | NeighboursLoaded) << "the edited world's state stays";
}

TEST_F(MapChunkManagerTest, AHundredStreamingLevelsLoadAndAHundredAndOneAreRefused)
{
    // The refusal was only logged: a designer opening the world saw nothing.
    static std::vector<std::string> boxes;
    // Static so that the lambda below can use it without a capture, and cleared because it
    // outlives a single run of the test.
    boxes.clear();
    const FMessageBoxObserver previous = GMessageBoxObserver;
    GMessageBoxObserver = [](const std::string& aText) { boxes.push_back(aText); };
    for (const int count : {100, 101})
    {
        std::string persistent = "ARVMap 1\n";
        // The entries are written with ShouldBeLoaded=False, so a hundred levels can be declared
        // without any chunk files.
        for (int i = 0; i < count; ++i)
            persistent += StreamingEntry("Maps/Many/" + ChunkName("Many", {static_cast<std::int16_t>(i), 0}),
                                         10000.0f * i + 5000.0f, 5000.0f, 0.0f, false);
        WriteFile("Maps/Many/Many.umap", persistent);
        std::string error;
        const bool loaded = mEditor->LoadMap(L"Maps/Many/Many", error);
        EXPECT_EQ(loaded, count == 100) << count << ": " << error;
        EXPECT_EQ(GWorld->StreamingLevels.size(), static_cast<std::size_t>(count)) << "read whole either way";
        // The boxes add up over both rounds, so the count of 100 has to come first: none after it,
        // one after 101.
        EXPECT_EQ(boxes.size(), count == 100 ? 0u : 1u);
    }
    // Restored before the assertion below, which could leave the test early with the observer
    // still in place.
    GMessageBoxObserver = previous;
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 tests for a prefix: the localized text comes first and the count of
    // levels follows somewhere after it.
    EXPECT_EQ(boxes[0].rfind(appToUTF8(Localize(L"UnrealEd", L"TooManyMapsEditor", L"UnrealEd")), 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("(101 streaming levels)"), std::string::npos) << boxes[0];
    // A stripping switch lets the large world load.
    appSetCmdLine(L"EDITOR -SORTLAYERS");
    std::string error;
    // The same file of 101 entries that was refused above.
    EXPECT_TRUE(mEditor->LoadMap(L"Maps/Many/Many", error)) << error;
}

// A map that did not load whole still announced the removal of all its
// levels, and the chunk tools took its streaming levels for the world's chunks.
TEST_F(MapChunkManagerTest, AMapThatDoesNotLoadWholeSendsNoRemovalOfAllLevels)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    Load("W");
    // The unknown actor class is what makes this load fail.
    WriteFile("Maps/Broken/Broken.umap", "ARVMap 1\nBegin Actor Class=Engine.NoSuchClass Name=X\nEnd Actor\n");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    // Declared after W has loaded, so W's own events stay out of the list.
    FEventLog log;
    std::string error;
    EXPECT_FALSE(mEditor->LoadMap(L"Maps/Broken/Broken", error));
    // A failed load still closes with PostLoadMap, so listeners get the pair; only the removal
    // event between them is left out.
    EXPECT_EQ(log.Names, (std::vector<std::string>{"PreLoadMap", "PostLoadMap"}));
}
