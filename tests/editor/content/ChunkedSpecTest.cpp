// The spawn points and point sets of a chunked world (a copy of ChunkedSample) against
// arv-contentservice: the chunked save commits them without re-homing or
// writing service actors, and the world browser's edit run loads them once its
// chunks are attached, point sets first; actors placed from the context menu
// go into their chunk, service actors stay.
#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunksEditor.h"
#include "editor/chunks/WorldBrowserRequest.h"
#include "editor/chunks/WorldBrowserRuns.h"
#include "editor/content/ContentEditor.h"
#include "editor/content/ServiceRecords.h"
#include "tests/editor/content/ContentServiceFixture.h"

#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "world/ARVSpecCoverNode.h"

#include <filesystem>

using namespace ContentTest;

namespace
{
    namespace fs = std::filesystem;

    class ChunkedSpecTest : public ContentServiceTest
    {
    protected:
        void SetUp() override
        {
            mUserDir = ArvTest::TempPath(std::string("arv-chunked-spec-user-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all(mUserDir);
            appInitPaths(ARV_CONTENT_DIR, mUserDir.string());
            mPreviousConfig = GConfig;
            GConfig = &mConfig;
            // As the launch orders them: chunks, then content; the chunk
            // menu bindings wrap the shell's.
            RegisterChunksEditor(mRegistry);
            RegisterContentEditor(mRegistry);
            ContentServiceTest::SetUp();
            RegisterChunksEditor(mRegistry);
            RegisterContentEditor(mRegistry);
            fs::copy(fs::path(ARV_CONTENT_DIR) / "Maps" / "ChunkedSample", mScratch / "Maps" / "ChunkedSample",
                     fs::copy_options::recursive);
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
        }

        void TearDown() override
        {
            appSetCmdLine(L"");
            ContentServiceTest::TearDown();
            GConfig = mPreviousConfig;
        }

        // The service actors of every level of the world, in level order.
        template <class T>
        std::vector<T*> InWorld()
        {
            std::vector<T*> found;
            for (ULevel* level : GWorld->GetLevels())
                for (AActor* actor : level->GetActors())
                    if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(T::StaticClass()))
                        found.push_back(static_cast<T*>(actor));
            return found;
        }

        std::vector<std::uint64_t> FreeIds()
        {
            std::vector<std::uint64_t> ids;
            for (AARVSpecSpawnPoint* point : InWorld<AARVSpecSpawnPoint>())
                if (point->OwningSpawnSet == nullptr)
                    ids.push_back(point->getSpecId());
            return ids;
        }

        std::string MapFile(const fs::path& aFile) const
        {
            std::ifstream in(aFile);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        // The service's records of the world, one line each.
        std::vector<std::string> Records()
        {
            std::vector<std::string> lines;
            std::string error;
            EXPECT_TRUE(SpecService::DescribeRecords(*GWorld, lines, error)) << error;
            return lines;
        }

        fs::path mUserDir;
        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
    };

    bool Holds(const std::vector<std::uint64_t>& aIds, std::uint64_t aId)
    {
        return std::find(aIds.begin(), aIds.end(), aId) != aIds.end();
    }
}

// A chunked save moved the service actors into chunk levels by copy, and the destroyed originals queued
// every loaded spawn point and point set for deletion from the service.
TEST_F(ChunkedSpecTest, AChunkedSaveCommitsTheSpecAndLeavesItInTheServiceNotInTheChunkMaps)
{
    Start();
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    ASSERT_TRUE(IsChunkedWorld());
    ASSERT_EQ(GWorld->StreamingLevels.size(), 4u);
    EXPECT_EQ(FreeIds(), (std::vector<std::uint64_t>{1001, 1002, 1003})) << "every sample record lies in a chunk";
    EXPECT_EQ(InWorld<AARVSpecRegion>().size(), 3u);

    AARVSpecSpawnPoint* placed = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    placed->SpawnSetName = L"Meadow_Wolves";
    ASSERT_TRUE(Run(IDM_SAVE));
    const std::uint64_t id = placed->getSpecId();
    EXPECT_GT(id, 3008u);
    EXPECT_FALSE(placed->IsPendingKill()) << "service actors stay where they are";
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.empty());
    EXPECT_TRUE(GWorld->DeletedPointSetIds.empty());
    EXPECT_TRUE(mUI.Messages.empty()) << "nothing was moved, nothing failed";
    const std::string spawnPoints = ServiceFile("ChunkedSample.SpawnPoints.xml");
    for (const std::uint64_t kept : {std::uint64_t{1001}, std::uint64_t{1002}, std::uint64_t{1003}, id})
        EXPECT_NE(spawnPoints.find("id=\"" + std::to_string(kept) + "\""), std::string::npos) << kept;
    for (const char* set : {"Meadow_Wolves", "Brookside_Patrol", "Old_Mill_Yard"})
        EXPECT_NE(ServiceFile("ChunkedSample.PointSets.xml").find(set), std::string::npos) << set;
    std::size_t maps = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(mScratch / "Maps" / "ChunkedSample"))
        if (entry.path().extension() == ".umap")
        {
            ++maps;
            EXPECT_EQ(MapFile(entry.path()).find("ARVSpec"), std::string::npos) << entry.path();
        }
    EXPECT_EQ(maps, 5u);

    // Opened again, as after a restart.
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    EXPECT_EQ(FreeIds().size(), 4u);
    EXPECT_TRUE(Holds(FreeIds(), id));
    EXPECT_EQ(InWorld<AARVSpecRegion>().size(), 3u);
    EXPECT_TRUE(GBoxes.empty());
}

// The edit run's map-load event loaded the points of the whole world before its chunks, and its own
// loads then made every point set a second time.
TEST_F(ChunkedSpecTest, TheWorldBrowsersEditRunLoadsTheSpecOfItsChunksOncePointSetsFirst)
{
    Start();
    appSetCmdLine(L"EDITOR -LOADPARTIALMAP");
    std::ofstream(appWorldBrowserRequestFile(), std::ios::binary)
        << "WB-UNREAL|edit|ChunkedSample|x|ChunkedSample|ChunkedSample-ffff0000.umap|-w|x|x|x|"
           "ChunkedSample-00000000.umap|x|x|-e|x|\n";
    RunWorldBrowserEdit(*mEditor);
    ASSERT_FALSE(fs::exists(appWorldBrowserRequestFile())) << "the run reached its end";
    EXPECT_EQ(FreeIds(), (std::vector<std::uint64_t>{1001, 1002, 1003}));
    const std::vector<AARVSpecRegion*> regions = InWorld<AARVSpecRegion>();
    ASSERT_EQ(regions.size(), 3u);
    // Point sets first: the first service actor of the world is a region.
    AActor* first = nullptr;
    for (ULevel* level : GWorld->GetLevels())
        for (AActor* actor : level->GetActors())
            if (first == nullptr && actor != nullptr && IsContentServiceActor(*actor))
                first = actor;
    EXPECT_EQ(first, regions.front());
    EXPECT_TRUE(GBoxes.empty());
}

// A placed actor stayed in the persistent level of a chunked world until a save moved it.
TEST_F(ChunkedSpecTest, AnActorPlacedInAChunkedWorldGoesIntoItsChunkAndSpecActorsStayWherePlaced)
{
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    ULevel* chunk = nullptr;
    for (ULevelStreaming* streaming : GWorld->StreamingLevels)
        if (streaming->PackageName == L"Maps/ChunkedSample/ChunkedSample-00000000")
            chunk = streaming->LoadedLevel;
    ASSERT_NE(chunk, nullptr);
    const FVector at(2500.0f, 1500.0f, 0.0f);
    const auto place = [&](UClass* aClass) -> AActor* {
        for (std::size_t index = 0; UActorFactory* factory = MakePlacementFactory(index); ++index)
            if (factory->GetActorClass() == aClass && Run(IDM_PLACE_ACTOR_FIRST + static_cast<std::int32_t>(index), at))
            {
                const std::vector<AActor*> selected = Selection().GetSelectedOf<AActor>();
                return selected.size() == 1 ? selected.front() : nullptr;
            }
        return nullptr;
    };

    AActor* node = place(AARVSpecCoverNode::StaticClass());
    ASSERT_NE(node, nullptr) << "the copy in the chunk is selected alone";
    EXPECT_EQ(node->GetLevel(), chunk);
    EXPECT_EQ(node->Location, at);
    AActor* set = place(AARVSpecSpawnSet::StaticClass());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetLevel(), GWorld->GetPersistentLevel()) << "no map holds it";
    EXPECT_TRUE(mUI.Messages.empty());

    FString undoError;
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), undoError)) << appToUTF8(undoError);
    EXPECT_TRUE(set->IsPendingKill());
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), undoError)) << appToUTF8(undoError);
    EXPECT_TRUE(node->IsPendingKill()) << "the move is part of the placement's undo step";
    for (AActor* actor : chunk->GetActors())
        EXPECT_TRUE(actor == nullptr || actor->IsPendingKill() || !actor->IsA(AARVSpecCoverNode::StaticClass()));
}

// Every save wrote every point set anew: new point ids, system ids zeroed, annotations erased; and it
// sent the read-only set, which the service refused.
TEST_F(ChunkedSpecTest, ASaveSendsOnlyTheChangedPointSetAndItsKeptPointsKeepWhatTheServiceHeld)
{
    Start();
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    const std::vector<std::string> before = Records();
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_EQ(Records(), before) << "nothing was changed";
    EXPECT_TRUE(GBoxes.empty());
    EXPECT_TRUE(mUI.Messages.empty());

    // One point of the spawn set moved, and a copy of its first point added.
    AARVSpecRegion* wolves = Region(L"Meadow_Wolves");
    ASSERT_NE(wolves, nullptr);
    ASSERT_EQ(wolves->RegionComponent->Points.size(), 2u);
    wolves->RegionComponent->Points[1].Location.X += 50.0f;
    FRegionPoint copy = wolves->RegionComponent->Points[0];
    copy.Location.Y += 100.0f;
    wolves->RegionComponent->Points.push_back(copy);
    ASSERT_TRUE(Run(IDM_SAVE));
    const std::vector<std::string> after = Records();
    const auto of = [](const std::vector<std::string>& aLines, const std::string& aSet) {
        std::vector<std::string> lines;
        for (const std::string& line : aLines)
            if (line.rfind("pointset " + aSet + " ", 0) == 0)
                lines.push_back(line);
        return lines;
    };
    for (const char* untouched : {"2002", "2003"})
        EXPECT_EQ(of(after, untouched), of(before, untouched)) << untouched;
    const std::vector<std::string> wolvesBefore = of(before, "2001");
    const std::vector<std::string> wolvesAfter = of(after, "2001");
    ASSERT_EQ(wolvesBefore.size(), 3u);
    ASSERT_EQ(wolvesAfter.size(), 4u);
    EXPECT_EQ(wolvesAfter[0], wolvesBefore[0]);
    EXPECT_EQ(wolvesAfter[1], wolvesBefore[1]) << "the kept point as it was: id, system id, annotation";
    EXPECT_EQ(wolvesAfter[2].rfind("pointset 2001 point 3002 9002 ", 0), 0u) << wolvesAfter[2];
    EXPECT_NE(wolvesAfter[2], wolvesBefore[2]) << "moved";
    EXPECT_EQ(wolvesAfter[3].find(" 3001 "), std::string::npos) << "the copy is a new point: " << wolvesAfter[3];
    EXPECT_EQ(wolvesAfter[3].find("Den mouth"), std::string::npos);
    for (const std::vector<std::string>* lines : {&before, &after})
        EXPECT_EQ(std::count_if(lines->begin(), lines->end(), [](const std::string& aLine) { return aLine.rfind("spawnpoint ", 0) == 0; }), 3);
    EXPECT_TRUE(GBoxes.empty());

    // Committed, the set is what was read again: a further save changes nothing.
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_EQ(Records(), after);
}

// The commit placed points by the region's location and rotation only, while the region mode draws
// them with its scale as well.
TEST_F(ChunkedSpecTest, AScaledRegionsPointsAreCommittedWhereTheEditorDrawsThem)
{
    Start();
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    AARVSpecRegion* patrol = Region(L"Brookside_Patrol");
    ASSERT_NE(patrol, nullptr);
    patrol->DrawScale = 2.0f; // about the centre (45, 0, 65): (40, 0, 60) goes to (35, 0, 55)
    const FVector drawn = patrol->PointsToWorld().TransformPosition(patrol->RegionComponent->Points[0].Location);
    EXPECT_NEAR(drawn.X, 5500.0f, 0.5f);
    EXPECT_NEAR(drawn.Y, 3500.0f, 0.5f);
    ASSERT_TRUE(Run(IDM_SAVE));
    const std::vector<std::string> records = Records();
    EXPECT_NE(std::find(records.begin(), records.end(), "pointset 2002 point 3003 0 35 0 55 0 0 0 \"\""), records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), "pointset 2002 point 3004 0 55 0 75 0 0 0 \"\""), records.end());
}

// With the service stopped a save said only the runtime's connect failure; with the maps unwritable
// each map brought its own box, and the spawn points and point sets had gone to the service
// although no map was written.
TEST_F(ChunkedSpecTest, ASaveWritesTheMapsFirstSendsTheSpecOnlyThenAndSaysOnceWhatWasNotSaved)
{
    Start();
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    const std::vector<std::string> before = Records();
    AARVSpecSpawnPoint* placed = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    placed->SpawnSetName = L"Meadow_Wolves";
    // Every map file is a folder now: none can be written.
    const fs::path folder = mScratch / "Maps" / "ChunkedSample";
    std::vector<fs::path> maps;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".umap")
            maps.push_back(entry.path());
    ASSERT_EQ(maps.size(), 5u);
    for (const fs::path& map : maps)
    {
        fs::remove(map);
        fs::create_directories(map / "held");
    }
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_EQ(mUI.Messages.size(), 1u) << "one message for the whole save";
    const std::string message = appToUTF8(mUI.Messages[0]);
    EXPECT_EQ(message.rfind("No map was saved.", 0), 0u) << message;
    EXPECT_NE(message.find("were not sent to the content service"), std::string::npos) << message;
    EXPECT_TRUE(GBoxes.empty());
    EXPECT_EQ(placed->getSpecId(), 0u);
    EXPECT_EQ(Records(), before) << "the service holds what the maps hold";

    // The maps writable again and the service stopped: the maps are saved, the spawn points and point sets are not, and the
    // one message says both.
    for (const fs::path& map : maps)
        fs::remove_all(map);
    mUI.Messages.clear();
    const int port = GContentServiceProxy.GetSettings().Port;
    Stop();
    Point(port);
    ASSERT_TRUE(Run(IDM_SAVE));
    for (const fs::path& map : maps)
        EXPECT_TRUE(fs::is_regular_file(map)) << map;
    EXPECT_TRUE(mUI.Messages.empty());
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_EQ(GBoxes[0].rfind("The maps were saved.", 0), 0u) << GBoxes[0];
    EXPECT_NE(GBoxes[0].find("The content service did not answer"), std::string::npos) << GBoxes[0];

    // With the service back, the next save sends what was left.
    Start();
    GBoxes.clear();
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_GT(placed->getSpecId(), 3008u);
    EXPECT_TRUE(GBoxes.empty());
}
