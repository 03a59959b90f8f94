// The editor's spec exchange against arv-contentservice on loopback: loads,
// saves, the service's faults, and what the user is told.
#include "editor/content/ContentServiceProxy.h"
#include "editor/content/SpecCommands.h"
#include "platform/engine/UnMsgBox.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/tools/SpawnWithOutput.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    std::vector<std::string> GBoxes;

    class ContentServiceTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            GBoxes.clear();
            mPreviousObserver = GMessageBoxObserver;
            GMessageBoxObserver = [](const std::string& aText) { GBoxes.push_back(aText); };
            mSettings = GContentServiceProxy.GetSettings();
            GWorld->MapName = L"Maps/ChunkedSample";
        }

        void TearDown() override
        {
            Stop();
            std::string error;
            GContentServiceProxy.Configure(mSettings, error);
            GMessageBoxObserver = mPreviousObserver;
            EditorFixture::TearDown();
        }

        // Starts the service with aArguments and points the proxy at it.
        void Start(std::vector<std::string> aArguments = {})
        {
            std::vector<std::string> arguments{ARV_CONTENTSERVICE_PROGRAM, "--data", std::string(ARV_CONTENT_DIR) + "/ContentService",
                                               "--run-folder", (mScratch / "service").string(), "--max-seconds", "60"};
            arguments.insert(arguments.end(), aArguments.begin(), aArguments.end());
            mService = SpawnWithOutput(arguments, {}, false);
            ASSERT_GE(mService.pid, 0);
            FILE* out = fdopen(mService.output, "r");
            char line[256];
            int port = 0;
            while (std::fgets(line, sizeof(line), out) != nullptr)
            {
                std::sscanf(line, "arv-contentservice: service on 127.0.0.1:%d", &port);
                if (std::string(line).find("ready") != std::string::npos)
                    break;
            }
            std::fclose(out);
            ASSERT_GT(port, 0);
            Point(port);
        }

        void Point(int aPort, int aReceiveTimeout = 5)
        {
            UnRPC::FContentServiceSettings settings;
            settings.Port = aPort;
            settings.ConnectTimeout = 2;
            settings.SendTimeout = 2;
            settings.ReceiveTimeout = aReceiveTimeout;
            std::string error;
            ASSERT_TRUE(GContentServiceProxy.Configure(settings, error)) << error;
        }

        void Stop()
        {
            if (mService.pid <= 0)
                return;
            kill(mService.pid, SIGTERM);
            waitpid(mService.pid, nullptr, 0);
            mService.pid = -1;
        }

        template <class T>
        std::vector<T*> Actors()
        {
            std::vector<T*> found;
            for (AActor* actor : mLevel->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(T::StaticClass()))
                    found.push_back(static_cast<T*>(actor));
            return found;
        }

        std::vector<AARVSpecSpawnPoint*> FreeSpawnPoints()
        {
            std::vector<AARVSpecSpawnPoint*> free;
            for (AARVSpecSpawnPoint* point : Actors<AARVSpecSpawnPoint>())
                if (point->OwningSpawnSet == nullptr)
                    free.push_back(point);
            return free;
        }

        SpawnedProcess mService;
        FMessageBoxObserver mPreviousObserver = nullptr;
        UnRPC::FContentServiceSettings mSettings;
    };
}

TEST_F(ContentServiceTest, LoadBuildsTheSpecActorsOnceAndSaveGivesNewPointsTheirIds)
{
    Start();
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld));
    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    ASSERT_TRUE(SpecCommands::LoadSpawnPoints(*GWorld)); // the same ids again: not spawned twice
    ASSERT_EQ(FreeSpawnPoints().size(), 3u);
    const AARVSpecSpawnPoint* first = FreeSpawnPoints()[0];
    EXPECT_EQ(first->getSpecId(), 1001u);
    EXPECT_EQ(first->Rotation.Yaw, 16384);
    EXPECT_TRUE(first->bEditable);
    EXPECT_FALSE(FreeSpawnPoints()[2]->bEditable);
    EXPECT_TRUE(FreeSpawnPoints()[2]->bNoDelete);
    EXPECT_EQ(Actors<AARVSpecRegion>().size(), 3u);
    EXPECT_EQ(Actors<AARVSpecSpawnPoint>().size(), 5u); // two spawn-set companions
    EXPECT_TRUE(GBoxes.empty());

    AARVSpecSpawnPoint* placed = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    placed->SpawnSetName = L"Meadow_Wolves";
    ASSERT_TRUE(SpecCommands::SaveSpawnPoints(*GWorld));
    EXPECT_GT(placed->getSpecId(), 3008u); // above every id the service holds
    EXPECT_TRUE(SpecCommands::CommitPointSets(*GWorld) == false); // the read-only set is refused
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.empty());

    // A fresh world sees the new point, and the companions were never saved as spawn points.
    for (AActor* actor : Actors<AActor>())
        if (actor->IsA(AARVSpecSpawnPoint::StaticClass()) || actor->IsA(AARVSpecRegion::StaticClass()))
            GWorld->DestroyActor(actor);
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.size() == 4u);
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
    EXPECT_TRUE(GBoxes.empty());
    GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    EXPECT_FALSE(SpecCommands::SaveSpawnPoints(*GWorld));
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_FALSE(GBoxes[0].empty());
    EXPECT_EQ(GBoxes[0].back(), '\n');
}

TEST_F(ContentServiceTest, AFaultDetailIsShownLiterally)
{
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
    EXPECT_EQ(GContentServiceProxy.PointSetGet2(world.data(), nullptr, nullptr, response), UnRPC::CutOffStatus);
    GContentServiceProxy.FreeDecoded();

    ASSERT_TRUE(SpecCommands::LoadPointSets(*GWorld));
    EXPECT_EQ(GBoxes.size(), 1u);
    for (AARVSpecRegion* region : Actors<AARVSpecRegion>())
        EXPECT_TRUE(SpecCommands::IsCutOffSet(region->getSpecId()));
    EXPECT_FALSE(SpecCommands::CommitPointSets(*GWorld) && !Actors<AARVSpecRegion>().empty());
}

TEST_F(ContentServiceTest, AHangingServiceEndsAtTheReceiveTimeoutAndTwoCallsInARowWork)
{
    Start({"--fault", "SpawnPointGet=hang"});
    Point(GContentServiceProxy.GetSettings().Port, 1);
    UnRPC::unrpc__AvatarSetGetResponse first;
    ASSERT_EQ(GContentServiceProxy.AvatarSetGet(first), 0);
    UnRPC::unrpc__AvatarSetGetDetailResponse second;
    std::wstring name = L"Marsh_Hunter";
    ASSERT_EQ(GContentServiceProxy.AvatarSetGetDetail(name.data(), second), 0);
    ASSERT_NE(first.avatarSetNames, nullptr);
    ASSERT_EQ(first.avatarSetNames->stringSet.size(), 2u);
    EXPECT_EQ(std::wstring(first.avatarSetNames->stringSet[0]), L"Marsh_Hunter");
    EXPECT_TRUE(second.setExists);
    GContentServiceProxy.FreeDecoded();
    // The service serves one connection at a time: the hang comes last.
    EXPECT_FALSE(SpecCommands::LoadSpawnPoints(*GWorld));
}

TEST(ContentServiceProxy, WithoutAContextEveryCallAnswers16AtOnce)
{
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
    settings.Host = "192.0.2.7";
    settings.Port = 20000;
    std::string error;
    EXPECT_FALSE(proxy.Configure(settings, error));
    EXPECT_EQ(proxy.endpoint, before);
    settings.Host = "127.0.0.1";
    EXPECT_TRUE(proxy.Configure(settings, error));
    EXPECT_EQ(std::string(proxy.endpoint), "http://127.0.0.1:20000/soap/Placebench/UnRPC.asmx");
}
