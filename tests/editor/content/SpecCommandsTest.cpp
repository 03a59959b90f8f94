// The spawn-point and point-set commands on a small fixture spec (data/,
// world "Forest"), against arv-contentservice.
#include "tests/editor/content/ContentServiceFixture.h"

#include "editor/EditorCommandIds.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVPointTextComponent.h"

#include <cmath>

using namespace ContentTest;

namespace
{
    // Puts every test in the world "Forest". The service is not started here, because tests choose
    // their own faults and one needs no service at all.
    class SpecCommandsTest : public ContentServiceTest
    {
    protected:
        void SetUp() override
        {
            ContentServiceTest::SetUp();
            // The "wb_" prefix is dropped when the base map name is taken, which leaves "Forest",
            // the world the fixture data is stored under.
            GWorld->MapName = L"Maps/wb_Forest";
        }

        void StartFixture(std::vector<std::string> aArguments = {}) { Start(std::move(aArguments), FixtureData); }

        // Adds a streaming level that has only its package name. That is enough for the chunk
        // bounds, which are worked out from the eight hex digits at the end of the name.
        void AddChunk(const wchar_t* aPackage)
        {
            auto* level = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass(), GWorld);
            level->PackageName = aPackage;
            GWorld->StreamingLevels.push_back(level);
        }
    };
}

TEST_F(SpecCommandsTest, TheChunkBoxAndTheWorldNameFollowTheChunkMaps)
{
    // With no chunk map in the world the box is empty, both corners at zero.
    FChunkBox box = SpecCommands::GetLoadedChunkBounds(*GWorld);
    EXPECT_EQ(box.Min, FVector());
    EXPECT_EQ(box.Max, FVector());
    // The first four digits are X and the last four Y, as signed 16-bit numbers of chunks 100
    // wide. ffff is -1, so X runs from -100 to 0; 0001 is 1, so Y runs from 100 to 200.
    AddChunk(L"Maps/Forest_ffff0001");
    box = SpecCommands::GetLoadedChunkBounds(*GWorld);
    EXPECT_EQ(box.Min.X, -100.0f);
    EXPECT_EQ(box.Max.X, 0.0f);
    EXPECT_EQ(box.Min.Y, 100.0f);
    EXPECT_EQ(box.Max.Y, 200.0f);
    // This chunk covers X 100 to 200 and Y 200 to 300, and the box grows to take in both chunks.
    AddChunk(L"Maps/Forest_00010002");
    box = SpecCommands::GetLoadedChunkBounds(*GWorld);
    EXPECT_EQ(box.Max.X, 200.0f);
    EXPECT_EQ(box.Max.Y, 300.0f);

    // The prefix is dropped in either case, the combat terrain map has a fixed name of its own,
    // and a name without the prefix stays as it is.
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"Maps/wb_Forest", L"Forest"}, {L"Maps/WB_Forest", L"Forest"}, {L"Maps/combat_terrain_TEST", L"CombatSim"},
        {L"Maps/Sample", L"Sample"},
    };
    for (const auto& [map, base] : names)
    {
        GWorld->MapName = map;
        EXPECT_EQ(SpecCommands::GetBaseMapName(*GWorld), base);
    }
    // 1.5707964 is a quarter of a full turn in radians, and a quarter of 65536 units is 16384.
    EXPECT_EQ(SpecCommands::OrientationToYaw(1.5707964f), 16384);
    EXPECT_FLOAT_EQ(SpecCommands::YawToOrientation(16384), 1.5707964f);
    // Turning NaN into an integer is undefined in C++, so it has to be caught before the
    // conversion; it gives 0.
    EXPECT_EQ(SpecCommands::OrientationToYaw(NAN), 0);
}

TEST_F(SpecCommandsTest, PointSetsLoadAsTheRegionsTheirShapesName)
{
    StartFixture();
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    EXPECT_EQ(Region(L"Marsh_Area"), nullptr) << "a plain area has no class to load into";

    AARVSpecRegion* box = Region(L"Gate_Box");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsA(AARVSpecBoxRegion::StaticClass()));
    EXPECT_EQ(box->Rotation.Yaw, 16384);
    const auto& boxPoints = box->RegionComponent->Points;
    ASSERT_EQ(boxPoints.size(), 2u);
    // Points are held relative to their region: X is 100 and -100 here while the box itself stands
    // at X 1000. The tolerance allows for float rounding.
    EXPECT_NEAR(boxPoints[0].Location.X, 100.0f, 0.1f);
    EXPECT_NEAR(boxPoints[0].Location.Y, 0.0f, 0.1f);
    EXPECT_NEAR(boxPoints[1].Location.X, -100.0f, 0.1f);
    EXPECT_EQ(box->Location, FVector(1000.0f, 500.0f, 0.0f));
    EXPECT_EQ(box->GetName(), L"Gate_Box");
    EXPECT_EQ(box->RegionComponent->Height, 300.0f);

    AARVSpecRegion* circle = Region(L"Pond_Circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->IsA(AARVSpecCircleRegion::StaticClass()));
    EXPECT_EQ(circle->RegionComponent->Radius, 200.0f);
    EXPECT_TRUE(circle->bEditable);

    AARVSpecRegion* readOnly = Region(L"Old_Gate");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(readOnly->bEditable);
    EXPECT_TRUE(readOnly->bNoDelete);

    // A name that cannot be an object name, or is taken, stays the set's name only.
    AARVSpecRegion* bad = Region(L"Bad/Name");
    // The region is found by its RegionName, which keeps the slash; only the name of the object
    // differs.
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(bad->GetName(), L"Bad/Name");
    // Object names are unique but set names need not be. Both twins must load, and just one of
    // them can carry the set's name as its object name.
    int twins = 0;
    int twinsNamed = 0;
    for (AARVSpecRegion* region : Actors<AARVSpecRegion>())
        if (region->RegionName == L"Twin_Path")
        {
            ++twins;
            twinsNamed += region->GetName() == L"Twin_Path" ? 1 : 0;
        }
    EXPECT_EQ(twins, 2);
    EXPECT_EQ(twinsNamed, 1);
}

TEST_F(SpecCommandsTest, ASpawnSetsPointsKeepTheirOwnIdsApartFromFreeSpawnPoints)
{
    StartFixture();
    // The world-browser order: point sets first.
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
    AARVSpecRegion* set = Region(L"Den_Set");
    ASSERT_NE(set, nullptr);
    const auto& points = set->RegionComponent->Points;
    ASSERT_EQ(points.size(), 2u);
    // Checked first, because the companion is read through this pointer from here on.
    ASSERT_NE(points[1].AttachedActor, nullptr);
    auto* companion = static_cast<AARVSpecSpawnPoint*>(points[1].AttachedActor);
    EXPECT_EQ(companion->GetName(), L"SpawnPoint_5");
    EXPECT_EQ(companion->SpecId, L"5");
    // The point's id joins two numbers: system id 1 in the upper 32 bits and id 5 in the lower
    // ones, so 1 * 4294967296 + 5 = 4294967301. The companion keeps the two apart, and its SpecId
    // has only the 5.
    EXPECT_EQ(points[1].PointId, L"4294967301");
    EXPECT_EQ(companion->PointId, 5);
    EXPECT_EQ(companion->PointSystemId, 1);
    EXPECT_EQ(companion->PointIndex, 1);
    EXPECT_EQ(companion->SpawnSetId, 10u);
    EXPECT_EQ(companion->OwningSpawnSet, set);
    EXPECT_EQ(companion->SpawnSetName, L"Den_Set");
    EXPECT_TRUE(companion->bHidden);
    EXPECT_FALSE(companion->bEditable);
    const UARVPointTextComponent* label = nullptr;
    for (UActorComponent* component : set->Components)
        if (component != nullptr && component->IsA(UARVPointTextComponent::StaticClass()))
            label = static_cast<const UARVPointTextComponent*>(component);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->PointNumber, 5);
    EXPECT_EQ(label->getText(), L"Den");

    // The free spawn point 5 loads beside the set's point 5 (whose id is 2^32 + 5).
    ASSERT_EQ(FreeSpawnPoints().size(), 1u);
    EXPECT_EQ(FreeSpawnPoints()[0]->getSpecId(), 5u);

    // Deleting the set's point never deletes spawn point 5, and a save leaves the set's points alone.
    GWorld->DestroyActor(companion);
    // Destroying a free spawn point would have noted its id here. For the companion that id would
    // be 5, and the next save would delete the wrong record.
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.empty());
    ASSERT_TRUE(SpecCommands::SaveSpawnPoints(*GWorld));
    const std::string stored = ServiceFile("Forest.SpawnPoints.xml");
    EXPECT_NE(stored.find("id=\"5\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("id=\"7\""), std::string::npos) << stored;
}

// The save deletes first, then creates, then saves, and a failed step ends it. The two flags of a
// case tell how far it came.
TEST_F(SpecCommandsTest, SavingSpawnPointsStopsAtTheFirstFailure)
{
    struct Case
    {
        const char* Fault;
        bool bDeletedKept;
        bool bIdAssigned;
    };
    // A failed delete keeps the pending ids and creates nothing. A failed create finds the deletes
    // already done, but the new point has no id. A failed save comes after the create, so the id
    // is there.
    const Case cases[] = {
        {"SpawnPointDelete=fault", true, false},
        {"SpawnPointCreate=fault", false, false},
        {"SpawnPointSave=fault", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Fault);
        GBoxes.clear();
        StartFixture({"--fault", c.Fault});
        ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
        // The same id is listed twice, and the delete step must still pass and empty the list in
        // the second and third case.
        GWorld->DeletedSpawnPointIds = {99, 99};
        AARVSpecSpawnPoint* placed = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(100.0f, 100.0f, 0.0f));
        EXPECT_FALSE(SpecCommands::SaveSpawnPoints(*GWorld));
        EXPECT_EQ(GBoxes.size(), 1u);
        EXPECT_EQ(!GWorld->DeletedSpawnPointIds.empty(), c.bDeletedKept);
        EXPECT_EQ(placed->getSpecId() != 0, c.bIdAssigned);
        for (AARVSpecSpawnPoint* point : Actors<AARVSpecSpawnPoint>())
            GWorld->DestroyActor(point);
        // Cleared after the loop above, since destroying the loaded points notes their ids again
        // and the next case would start with them.
        GWorld->DeletedSpawnPointIds.clear();
        Stop();
    }
}

TEST_F(SpecCommandsTest, TwoSpawnPointsWithOneIdSaveTheFirstAndCreateTheSecond)
{
    StartFixture();
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
    AARVSpecSpawnPoint* copy = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(300.0f, 300.0f, 0.0f));
    // The id of the loaded point, as if that one had been duplicated. Saving both under it would
    // let one overwrite the other, so the copy must end up with a new id.
    copy->setSpecId(5);
    copy->SetEditable(true);
    ASSERT_TRUE(SpecCommands::SaveSpawnPoints(*GWorld));
    EXPECT_EQ(FreeSpawnPoints()[0]->getSpecId(), 5u);
    EXPECT_GT(copy->getSpecId(), 5u);
}

TEST_F(SpecCommandsTest, CommittingPointSetsSendsWhatItMayAndSaysWhyNotTheRest)
{
    StartFixture();
    AddChunk(L"Maps/Forest_00000000");
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    // Two regions with one id: the second becomes a new set.
    AARVSpecRegion* copy = GWorld->SpawnActor<AARVSpecWayPoints>(NAME_None, FVector(500.0f, 500.0f, 0.0f));
    // 30 is the id of Pond_Circle, which was loaded before and so keeps it.
    copy->setSpecId(30);
    copy->RegionName = L"Pond_Copy";
    // 61 characters are refused, 60 taken.
    AARVSpecRegion* longName = GWorld->SpawnActor<AARVSpecWayPoints>(NAME_None, FVector(500.0f, 500.0f, 0.0f));
    longName->RegionName = FString(61, L'a');
    AARVSpecRegion* sixty = GWorld->SpawnActor<AARVSpecWayPoints>(NAME_None, FVector(600.0f, 600.0f, 0.0f));
    sixty->RegionName = FString(60, L'b');
    // Every point exactly on the chunk border is outside.
    AARVSpecRegion* border = GWorld->SpawnActor<AARVSpecWayPoints>(NAME_None, FVector(0.0f, 5000.0f, 0.0f));
    border->RegionName = L"Border_Path";

    GBoxes.clear();
    // One refused set makes the whole commit return false, but the others are still sent: the copy
    // and the 60-character name get ids, while the refused ones stay at 0.
    EXPECT_FALSE(SpecCommands::CommitPointSets(*GWorld));
    EXPECT_GT(copy->getSpecId(), 80u);
    EXPECT_EQ(Region(L"Pond_Circle")->getSpecId(), 30u);
    EXPECT_EQ(longName->getSpecId(), 0u);
    EXPECT_GT(sixty->getSpecId(), 80u);
    EXPECT_EQ(border->getSpecId(), 0u);
    const std::vector<std::string> expected = {
        "PointSet name " + std::string(61, 'a') + " is over 60 characters. Please rename.",
        "PointSet Border_Path is outside of chunk bounds and cannot be saved",
    };
    for (const std::string& message : expected)
        EXPECT_NE(std::find(GBoxes.begin(), GBoxes.end(), message), GBoxes.end()) << message;
    // The read-only set is refused quietly and stays as it was.
    EXPECT_FALSE(Region(L"Old_Gate")->bEditable);
    EXPECT_NE(ServiceFile("Forest.PointSets.xml").find("Pond_Copy"), std::string::npos);
}

TEST_F(SpecCommandsTest, PendingPointSetDeletesKeepOnlyTheIdsThatFailed)
{
    StartFixture();
    // 30 is Pond_Circle, 40 the read-only Old_Gate and 20 Gate_Box. The one that fails stands in
    // the middle, which shows that the ids after it are still tried.
    GWorld->DeletedPointSetIds = {30, 40, 20};
    EXPECT_FALSE(SpecCommands::DeletePendingPointSets(*GWorld));
    EXPECT_EQ(GWorld->DeletedPointSetIds, std::vector<std::uint64_t>{40});
    const std::string stored = ServiceFile("Forest.PointSets.xml");
    EXPECT_EQ(stored.find("Pond_Circle"), std::string::npos);
    EXPECT_EQ(stored.find("Gate_Box"), std::string::npos);
    EXPECT_NE(stored.find("Old_Gate"), std::string::npos);
    // A failed delete shows no box; the id left in the list is the only trace of it.
    EXPECT_TRUE(GBoxes.empty());
}

TEST_F(SpecCommandsTest, BrowsingAPointSetAsksTheContentTool)
{
    StartFixture();
    EXPECT_TRUE(SpecCommands::BrowsePointSet(20));
    // An id that cannot be browsed gives false and no message box.
    EXPECT_FALSE(SpecCommands::BrowsePointSet(12345));
    EXPECT_TRUE(GBoxes.empty());
}

TEST_F(SpecCommandsTest, WithoutAServiceCommittingShowsTheDetailOncePerNewRegion)
{
    StartFixture();
    const int port = mService.port();
    Stop();
    Point(port);
    // The chunk keeps the new regions within bounds; outside them they would be refused for that
    // and never reach the service.
    AddChunk(L"Maps/Forest_00000000");
    for (const wchar_t* name : {L"New_Path", L"Other_Path"})
        GWorld->SpawnActor<AARVSpecWayPoints>(NAME_None, FVector(500.0f, 500.0f, 0.0f))->RegionName = name;
    AARVSpecRegion* existing = GWorld->SpawnActor<AARVSpecWayPoints>(NAME_None, FVector(600.0f, 600.0f, 0.0f));
    existing->RegionName = L"Known_Path";
    existing->setSpecId(70);
    GWorld->DeletedPointSetIds = {80};
    EXPECT_FALSE(SpecCommands::CommitPointSets(*GWorld));
    // One box for each of the two new regions. The failed update of region 70 and the failed
    // delete of 80 add none.
    EXPECT_EQ(GBoxes.size(), 2u);
    for (const std::string& box : GBoxes)
        EXPECT_EQ(box.back(), '\n');
    // The delete stays pending, so a later commit can try it again.
    EXPECT_EQ(GWorld->DeletedPointSetIds, std::vector<std::uint64_t>{80});
    EXPECT_EQ(existing->getSpecId(), 70u);
}

TEST_F(SpecCommandsTest, ARecordThisUserMayNotChangeCannotBeDeleted)
{
    StartFixture();
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    AARVSpecRegion* readOnly = Region(L"Old_Gate");
    AARVSpecRegion* editable = Region(L"Pond_Circle");
    ASSERT_NE(readOnly, nullptr);
    ASSERT_NE(editable, nullptr);
    Select({readOnly, editable});
    // The command counts as handled although one of the two selected actors is passed over.
    ASSERT_TRUE(Run(IDM_DELETE));
    EXPECT_FALSE(readOnly->IsPendingKill());
    EXPECT_TRUE(editable->IsPendingKill());
    // Only the actor that was really deleted leaves an id to send; the read-only one must not
    // reach the service as a delete.
    EXPECT_EQ(GWorld->DeletedPointSetIds, std::vector<std::uint64_t>{30});
}
