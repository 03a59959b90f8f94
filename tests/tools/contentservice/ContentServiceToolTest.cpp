// arv-contentservice through the editor's client: what it stores, what it
// refuses, and the faults a test asks of it.
#include "editor/content/ContentServiceProxy.h"
#include "tests/TestTempPath.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace UnRPC;

namespace
{
    const std::string SampleData = std::string(ARV_CONTENT_DIR) + "/ContentService";

    // A test calls Start before it uses mProxy, because the client can be configured only once the
    // service has announced its port.
    class ContentServiceToolTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The test's name keeps the folders of different tests apart, and removing the folder
            // drops records left by an earlier run.
            mRunFolder = ArvTest::TempPath(std::string("arv-contentservice-") +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(mRunFolder);
        }

        void Start(const std::vector<std::string>& aArguments = {})
        {
            ASSERT_TRUE(mService.start(ARV_CONTENTSERVICE_PROGRAM, SampleData, mRunFolder.string(), aArguments));
            FContentServiceSettings settings;
            settings.Port = mService.port();
            settings.ReceiveTimeout = 5;
            std::string error;
            ASSERT_TRUE(mProxy.Configure(settings, error)) << error;
        }

        std::string Detail() const { return ContentServiceFaultDetail(mProxy); }

        // Gives an empty string when the file cannot be opened, so a search for a record in it
        // fails.
        std::string File(const std::string& aName) const
        {
            std::ifstream in(mRunFolder / aName);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        // The world the next creations join.
        int LoadWorld(const wchar_t* aWorld)
        {
            std::wstring world = aWorld;
            unrpc__SpawnPointGetResponse response;
            // The response is dropped: the call matters for the world it makes current in the
            // service, and its status, 0 on success, is passed on.
            return mProxy.SpawnPointGet(world.data(), nullptr, nullptr, response);
        }

        // Members are destroyed in reverse order: the client goes first, then the service, whose
        // destructor stops the program.
        std::filesystem::path mRunFolder;
        ContentServiceProcess mService;
        UnRPC::UnRPC mProxy;
    };
}

// Each refusal must be a fault whose text names what was refused, by id for the spawn point and by
// name for the point set and the world, so that the user can tell which one is meant.
TEST_F(ContentServiceToolTest, RecordsTheServiceCannotChangeAreFaultsNamingThem)
{
    Start();
    // Spawn point 1003 is not checked out to this user.
    unrpc__SpawnPoint point;
    point.id = 1003;
    unrpc__SpawnPoints points;
    points.spawnPoint.push_back(&point);
    unrpc__SpawnPointSaveResponse saved;
    EXPECT_NE(mProxy.SpawnPointSave(&points, saved), 0);
    EXPECT_EQ(Detail(), "Spawn point 1003 is not checked out");

    // Point set 2003 is read-only.
    std::wstring name = L"Old_Mill_Yard";
    std::wstring shape = L"BoundingBox";
    unrpc__PointSet2 set;
    set.id = 2003;
    set.name = name.data();
    set.shape = shape.data();
    unrpc__PointSetCommit2Response committed;
    EXPECT_NE(mProxy.PointSetCommit2(&set, committed), 0);
    EXPECT_EQ(Detail(), "Point set Old_Mill_Yard is read-only");
    unrpc__PointSetDeleteResponse deleted;
    EXPECT_NE(mProxy.PointSetDelete(2003, deleted), 0);
    // The refused commit and delete must leave the set in the service's file in the run folder.
    EXPECT_NE(File("ChunkedSample.PointSets.xml").find("Old_Mill_Yard"), std::string::npos);

    // A world name is a file name of the service: never a path.
    std::wstring world = L"../Escape";
    unrpc__PointSetGet2Response sets;
    EXPECT_NE(mProxy.PointSetGet2(world.data(), nullptr, nullptr, sets), 0);
    EXPECT_EQ(Detail(), "World name \"../Escape\" is refused");
    mProxy.FreeDecoded();
}

// Spawn points and point sets take their ids from one sequence: if the first point gets 3009, the
// second gets 3010 and the set made afterwards 3011. The order in the request decides which point
// comes first, and the new id must be in the run folder's file while the service still runs.
TEST_F(ContentServiceToolTest, CreatedRecordsGetNewIdsInRequestOrderAndAreWrittenBack)
{
    Start();
    unrpc__SpawnPointCreates creates;
    unrpc__SpawnPointCreateResponse created;
    EXPECT_NE(mProxy.SpawnPointCreate(&creates, created), 0) << "no world loaded yet";
    ASSERT_EQ(LoadWorld(L"ChunkedSample"), 0);
    std::wstring setName = L"Meadow_Wolves";
    unrpc__SpawnPointCreateData first;
    first.spawnSetName = setName.data();
    first.x = 1.0f;
    unrpc__SpawnPointCreateData second = first;
    second.x = 2.0f;
    creates.spawnPoint = {&first, &second};
    ASSERT_EQ(mProxy.SpawnPointCreate(&creates, created), 0);
    ASSERT_NE(created.spawnPoints, nullptr);
    ASSERT_EQ(created.spawnPoints->spawnPoint.size(), 2u);
    const std::uint64_t firstId = created.spawnPoints->spawnPoint[0]->id;
    EXPECT_GT(firstId, 3008u) << "above every id the sample holds";
    EXPECT_EQ(created.spawnPoints->spawnPoint[1]->id, firstId + 1);
    EXPECT_NE(File("ChunkedSample.SpawnPoints.xml").find("id=\"" + std::to_string(firstId) + "\""), std::string::npos);

    std::wstring name = L"Ford_Path";
    std::wstring type = L"WayPoint";
    std::wstring world = L"ChunkedSample";
    std::wstring shape = L"Points";
    float radius = 1.5f;
    unrpc__PointSetCreateData2 data;
    data.shape = shape.data();
    data.radius = &radius;
    unrpc__PointSetCreate2Response set;
    ASSERT_EQ(mProxy.PointSetCreate2(name.data(), type.data(), world.data(), &data, set), 0);
    ASSERT_NE(set.pointSet2, nullptr);
    EXPECT_EQ(set.pointSet2->id, firstId + 2);
    EXPECT_FALSE(set.pointSet2->readOnly);
    ASSERT_NE(set.pointSet2->radius, nullptr);
    EXPECT_EQ(*set.pointSet2->radius, 1.5f);
    // The height was left out of the request and must come back as absent, not as 0.
    EXPECT_EQ(set.pointSet2->height, nullptr);
    mProxy.FreeDecoded();
}

// Both kinds of fault make the call fail with a status other than CutOffStatus, but only "fault"
// brings the given detail to the client; after "refuse" the detail must be something else.
TEST_F(ContentServiceToolTest, TheFaultsATestAsksForReachTheClient)
{
    struct Case
    {
        const char* Fault;
        bool bAnswered; // the service sent a SOAP Fault
    };
    const Case cases[] = {
        {"AvatarSetGet=fault", true},
        {"AvatarSetGet=refuse", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Fault);
        Start({"--fault", c.Fault, "--fault-detail", "Asked for"});
        unrpc__AvatarSetGetResponse response;
        const int status = mProxy.AvatarSetGet(response);
        EXPECT_NE(status, 0);
        EXPECT_NE(status, CutOffStatus);
        EXPECT_EQ(Detail() == "Asked for", c.bAnswered);
        // The next call of another operation is served as usual.
        std::wstring name = L"Marsh_Hunter";
        unrpc__AvatarSetGetDetailResponse detail;
        // The fault is bound to one whole operation name, so this call must succeed although its
        // name begins with AvatarSetGet.
        EXPECT_EQ(mProxy.AvatarSetGetDetail(name.data(), detail), 0);
        EXPECT_TRUE(detail.setExists);
        mProxy.FreeDecoded();
        // The next round starts mService again with other arguments, and start overwrites the pid,
        // so this child has to be stopped and reaped first.
        mService.stop();
    }
}

TEST_F(ContentServiceToolTest, TheServiceRefusesBadArgumentsAndEndsWithItsTime)
{
    ContentServiceProcess bad;
    // 70000 lies above the highest port, 65535, so the program ends without announcing one. start
    // returns false, yet the pid is kept and the exit status 2 can be read.
    EXPECT_FALSE(bad.start(ARV_CONTENTSERVICE_PROGRAM, SampleData, mRunFolder.string(), {"--port", "70000"}));
    EXPECT_EQ(bad.waitForExit(), 2);
    ContentServiceProcess shortLived;
    ASSERT_TRUE(shortLived.start(ARV_CONTENTSERVICE_PROGRAM, SampleData, mRunFolder.string(), {"--max-seconds", "1"}));
    // No signal is sent here, so status 0 shows that the program ended by its own time limit. The
    // 1 follows the 60 that start passes, so the later value has to win.
    EXPECT_EQ(shortLived.waitForExit(), 0);
}

TEST_F(ContentServiceToolTest, AnAvatarSetFileHoldingAnythingButRecordsIsRefused)
{
    const std::filesystem::path data = mRunFolder.string() + "-data";
    std::filesystem::create_directories(data);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // service starts. Opening it again truncates it, so the second write replaces the first.
    const auto write = [&](const std::string& aBody) {
        std::ofstream(data / "AvatarSets.xml")
            << "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:unrpc=\"http://localhost/UnRPC.wsdl\"><SOAP-ENV:Body>"
            << aBody << "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    };
    // A foreign element between two good records must make the service refuse the whole file, not
    // skip the element or stop after A.
    write("<unrpc:AvatarSetCreate><avatarSetName>A</avatarSetName></unrpc:AvatarSetCreate>"
          "<unrpc:ArrayOfString><stringSet>B</stringSet></unrpc:ArrayOfString>"
          "<unrpc:AvatarSetCreate><avatarSetName>C</avatarSetName></unrpc:AvatarSetCreate>");
    ContentServiceProcess refused;
    EXPECT_FALSE(refused.start(ARV_CONTENTSERVICE_PROGRAM, data.string(), mRunFolder.string()));
    EXPECT_NE(refused.waitForExit(), 0);

    // No sets at all is a store like any other.
    std::filesystem::remove_all(mRunFolder);
    write("");
    ASSERT_TRUE(mService.start(ARV_CONTENTSERVICE_PROGRAM, data.string(), mRunFolder.string()));
    FContentServiceSettings settings;
    settings.Port = mService.port();
    std::string error;
    ASSERT_TRUE(mProxy.Configure(settings, error)) << error;
    unrpc__AvatarSetGetResponse response;
    ASSERT_EQ(mProxy.AvatarSetGet(response), 0);
    EXPECT_TRUE(response.avatarSetNames == nullptr || response.avatarSetNames->stringSet.empty());
    std::filesystem::remove_all(data);
}
