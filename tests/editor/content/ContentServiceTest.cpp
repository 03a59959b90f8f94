// The editor's spec exchange against arv-contentservice on loopback: loads,
// saves, the service's faults, and what the user is told.
#include "tests/editor/content/ContentServiceFixture.h"
#include "tests/editor/content/OneShotListener.h"

#include "platform/engine/UnLog.h"

using namespace ContentTest;

// Goes a full round: load, place a point, save, then load again into an emptied world, so that the
// last count shows what the service really stored.
TEST_F(ContentServiceTest, LoadBuildsTheSpecActorsOnceAndSaveGivesNewPointsTheirIds)
{
    Start();
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld)); // the same ids again: not spawned twice
    // FreeSpawnPoints leaves out the companions of spawn sets: the world holds five spawn point
    // actors further down, these three and two companions.
    ASSERT_EQ(FreeSpawnPoints().size(), 3u);
    const AARVSpecSpawnPoint* first = FreeSpawnPoints()[0];
    EXPECT_EQ(first->getSpecId(), 1001u);
    // A full turn is 65536 units, so 16384 is a quarter turn.
    EXPECT_EQ(first->Rotation.Yaw, 16384);
    EXPECT_TRUE(first->bEditable);
    // The third point may not be changed by this user. The load marks that in two flags, one
    // against editing and one against deleting.
    EXPECT_FALSE(FreeSpawnPoints()[2]->bEditable);
    EXPECT_TRUE(FreeSpawnPoints()[2]->bNoDelete);
    EXPECT_EQ(Actors<AARVSpecRegion>().size(), 3u);
    EXPECT_EQ(Actors<AARVSpecSpawnPoint>().size(), 5u); // two spawn-set companions
    EXPECT_TRUE(GBoxes.empty());

    // The new actor has no spec id yet, so the save has to create its record and write the id it
    // gets back into the actor.
    AARVSpecSpawnPoint* placed = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    placed->SpawnSetName = L"Meadow_Wolves";
    ASSERT_TRUE(SpecCommands::SaveSpawnPoints(*GWorld));
    EXPECT_GT(placed->getSpecId(), 3008u); // above every id the service holds
    EXPECT_TRUE(SpecCommands::CommitPointSets(*GWorld)); // the read-only set is not sent
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.empty());

    // A fresh world sees the new point, and the companions were never saved as spawn points.
    for (AActor* actor : Actors<AActor>())
        if (actor->IsA(AARVSpecSpawnPoint::StaticClass()) || actor->IsA(AARVSpecRegion::StaticClass()))
            GWorld->DestroyActor(actor);
    // Destroying a free spawn point notes its id as a pending delete: three loaded points and the
    // placed one make 4. The two companions add nothing.
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.size() == 4u);
    // The actors were destroyed only to empty the world. No delete has been sent, so dropping the
    // pending ids leaves all four records with the service.
    GWorld->DeletedSpawnPointIds.clear();
    GWorld->DeletedPointSetIds.clear();
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
    EXPECT_EQ(FreeSpawnPoints().size(), 4u);
}

TEST_F(ContentServiceTest, NoListenerLoadsQuietlyAndSaveShowsTheConnectFailure)
{
    // A port nothing listens on: the service's, stopped.
    Start();
    const int port = GContentServiceProxy.GetSettings().Port;
    Stop();
    Point(port);
    EXPECT_FALSE(SpecCommands::LoadSpawnPoints(*GWorld));
    EXPECT_FALSE(SpecCommands::LoadPointSets(*GWorld));
    // The failed loads show no box, so the one counted below can only come from the save.
    EXPECT_TRUE(GBoxes.empty());
    GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    EXPECT_FALSE(SpecCommands::SaveSpawnPoints(*GWorld));
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_FALSE(GBoxes[0].empty());
    EXPECT_EQ(GBoxes[0].back(), '\n');
}

TEST_F(ContentServiceTest, AFaultDetailIsShownLiterally)
{
    // The detail holds %s and %d on purpose. Used as a format string, it would read arguments that
    // were never passed; the box must show both unchanged, with only a line end added.
    Start({"--fault", "SpawnPointCreate=fault", "--fault-detail", "Set %s of %d refused"});
    GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    EXPECT_FALSE(SpecCommands::SaveSpawnPoints(*GWorld));
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_EQ(GBoxes[0], "Set %s of %d refused\n");
}

TEST_F(ContentServiceTest, ACutOffPointSetAnswerKeepsWholeSetsAndCommitsNone)
{
    Start({"--fault", "PointSetGet2=cutoff"});
    UnRPC::unrpc__PointSetGet2Response response;
    std::wstring world = L"ChunkedSample";
    // Asks the proxy directly first, to pin the status a cut-off answer gives. The load below
    // meets the same fault through the editor's own path.
    EXPECT_EQ(GContentServiceProxy.PointSetGet2(world.data(), nullptr, nullptr, response), UnRPC::CutOffStatus);
    GContentServiceProxy.FreeDecoded();

    // Taken before the load and the commit, so that the comparison at the end would show a change
    // made by either.
    const std::string before = ServiceFile("ChunkedSample.PointSets.xml");
    // The load still succeeds, because the sets that came whole are usable; the one box tells the
    // user that something is lacking.
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    EXPECT_EQ(GBoxes.size(), 1u) << "told once";
    // The answer breaks inside the third set: the first two came whole, the third is dropped.
    ASSERT_EQ(Actors<AARVSpecRegion>().size(), 2u);
    EXPECT_EQ(Region(L"Old_Mill_Yard"), nullptr);
    for (AARVSpecRegion* region : Actors<AARVSpecRegion>())
    {
        EXPECT_EQ(region->RegionComponent->Points.size(), 2u);
        // A region from a cut-off answer is marked by its id, although it came whole itself. The
        // commit below is refused and adds no second box.
        EXPECT_TRUE(SpecCommands::IsCutOffSet(region->getSpecId()));
    }
    EXPECT_FALSE(SpecCommands::CommitPointSets(*GWorld));
    EXPECT_EQ(ServiceFile("ChunkedSample.PointSets.xml"), before) << "nothing cut off was committed";
    EXPECT_EQ(GBoxes.size(), 1u);
}

TEST_F(ContentServiceTest, AHangingServiceEndsAtTheReceiveTimeoutAndTwoCallsInARowWork)
{
    // Only SpawnPointGet hangs, so the two avatar calls are answered normally before it.
    Start({"--fault", "SpawnPointGet=hang"});
    Point(GContentServiceProxy.GetSettings().Port, 1);
    UnRPC::unrpc__AvatarSetGetResponse first;
    ASSERT_EQ(GContentServiceProxy.AvatarSetGet(first), 0);
    UnRPC::unrpc__AvatarSetGetDetailResponse second;
    std::wstring name = L"Marsh_Hunter";
    ASSERT_EQ(GContentServiceProxy.AvatarSetGetDetail(name.data(), second), 0);
    // The first answer is read only after the second call, so this also shows that a later call
    // leaves earlier decoded strings in place. FreeDecoded comes after the last read.
    ASSERT_NE(first.avatarSetNames, nullptr);
    ASSERT_EQ(first.avatarSetNames->stringSet.size(), 2u);
    EXPECT_EQ(std::wstring(first.avatarSetNames->stringSet[0]), L"Marsh_Hunter");
    EXPECT_TRUE(second.setExists);
    GContentServiceProxy.FreeDecoded();
    // The service serves one connection at a time: the hang comes last.
    EXPECT_FALSE(SpecCommands::LoadSpawnPoints(*GWorld));
}

// Names of a megabyte, of bytes that are no UTF-8 or of "../../.." were taken into the world without a line.
TEST_F(ContentServiceTest, RecordsWithNamesTheEditorCannotTakeAreDroppedAndLogged)
{
    const std::string log = (mScratch / "names.log").string();
    appOpenLog(log);
    // Only the id and the set name vary, so a dropped record can only have been dropped for its
    // name.
    const auto point = [](int aId, const std::string& aSet) {
        return "<spawnPoint id=\"" + std::to_string(aId) + "\" spawnSetName=\"" + aSet +
               "\" spawnTableName=\"Stag\" x=\"1\" y=\"0\" z=\"2\" orientation=\"0\" checkedOut=\"true\"/>";
    };
    // Point 5 is good, 6 has a name of 1048576 characters against a limit of 256, 7 holds bytes
    // that are no UTF-8 and 8 holds "..". The literal of 7 is split because "de" are hex digits
    // too and would otherwise be read as part of the escape before them.
    FOneShotListener spawnPoints(Http("200 OK", Envelope("<unrpc:SpawnPointGetResponse><spawnPoints>" + point(5, "Glade") +
                                                         point(6, std::string(1 << 20, 'a')) + point(7, "Gl\xff\xfe" "de") +
                                                         point(8, "../../..") + "</spawnPoints></unrpc:SpawnPointGetResponse>")));
    Point(spawnPoints.Port());
    // Three bad records do not fail the load; they are left out and the good one is spawned.
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
    ASSERT_EQ(FreeSpawnPoints().size(), 1u);
    EXPECT_EQ(FreeSpawnPoints()[0]->getSpecId(), 5u);

    const std::string set = "<pointSet2 id=\"21\" name=\"../../Maps\" type=\"WayPoint\" shape=\"Points\" worldName=\"ChunkedSample\" "
                            "readOnly=\"false\"><point><id>31</id><systemid>0</systemid><location x=\"1\" y=\"0\" z=\"2\"/>"
                            "<orientation x=\"0\" y=\"0\" z=\"0\"/><annotation></annotation></point></pointSet2>";
    FOneShotListener pointSets(Http("200 OK", Envelope("<unrpc:PointSetGet2Response><pointSets>" + set +
                                                       "</pointSets></unrpc:PointSetGet2Response>")));
    // A listener answers a single request, so the point sets need one of their own and the proxy
    // is pointed anew.
    Point(pointSets.Port());
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    EXPECT_TRUE(Actors<AARVSpecRegion>().empty());
    // The log is closed before it is read back, so that the file is complete.
    appCloseLog();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"spawn point 6 dropped: its spawn set name is not taken (it is longer than 256 characters)",
                             "spawn point 7 dropped: its spawn set name is not taken (it is not valid text)",
                             "spawn point 8 dropped: its spawn set name is not taken (it holds \"..\")",
                             "point set 21 dropped: its name is not taken (it holds \"..\")"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text.substr(0, 2000);
}

TEST(ContentServiceProxy, WithoutAContextEveryCallAnswers16AtOnce)
{
    // No service is started here, so the 16 comes from the proxy itself, and there is no fault
    // detail to go with it.
    UnRPC::UnRPC proxy{UnRPC::UnRPC::FNoContext{}};
    UnRPC::unrpc__AvatarSetGetResponse response;
    EXPECT_EQ(proxy.AvatarSetGet(response), 16);
    EXPECT_EQ(ContentServiceFaultDetail(proxy), "");
}

TEST(ContentServiceProxy, TheEndpointStaysOnLoopback)
{
    UnRPC::UnRPC proxy;
    const std::string before = proxy.endpoint;
    UnRPC::FContentServiceSettings settings;
    // An address from a range reserved for documentation. It is not loopback, so Configure must
    // refuse it and leave the whole endpoint as it was, the port included.
    settings.Host = "192.0.2.7";
    settings.Port = 20000;
    std::string error;
    EXPECT_FALSE(proxy.Configure(settings, error));
    EXPECT_EQ(proxy.endpoint, before);
    settings.Host = "127.0.0.1";
    EXPECT_TRUE(proxy.Configure(settings, error));
    EXPECT_EQ(std::string(proxy.endpoint), "http://127.0.0.1:20000/soap/Placebench/UnRPC.asmx");
}
