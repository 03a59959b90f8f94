// The editor program's use of the content service: the settings read at
// start-up, the spawn points and point sets loaded with each map and sent
// back with each save, the map files without the service's actors, the exec
// commands.
#include "editor/content/ContentEditor.h"
#include "editor/chunks/ChunksEditor.h"
#include "tests/editor/content/ContentServiceFixture.h"

#include "platform/engine/UnConfig.h"

using namespace ContentTest;

namespace
{
    // Runs the editor with its content tools registered and a private, empty configuration in
    // place of the global one, on top of the service and proxy handling of ContentServiceTest.
    class ContentEditorWiringTest : public ContentServiceTest
    {
    protected:
        void SetUp() override
        {
            // The globals are swapped before the base SetUp, so whatever it starts already sees
            // the test's configuration. The old values are kept for TearDown.
            mPreviousConfig = GConfig;
            mPreviousEngineIni = GEngineIni;
            GConfig = &mConfig;
            GEngineIni = L"TestEngine.ini";
            // As the launch does: before the editor engine is made (the
            // chunk tools' map-load hooks send the load notifications).
            RegisterChunksEditor(mRegistry);
            RegisterContentEditor(mRegistry);
            ContentServiceTest::SetUp();
        }

        void TearDown() override
        {
            // The base goes first, while the test's configuration is still in place. GConfig must
            // then be put back, since mConfig is destroyed with this fixture.
            ContentServiceTest::TearDown();
            GConfig = mPreviousConfig;
            GEngineIni = mPreviousEngineIni;
        }

        // The saved map as text. A file that can't be opened gives an empty string.
        std::string MapText() const
        {
            std::ifstream in(mScratch / "Maps" / "ChunkedSample.umap");
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        std::string MapFile() const { return (mScratch / "Maps" / "ChunkedSample.umap").string(); }

        FEditorLogDevice mLog;
        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
        FString mPreviousEngineIni;
    };
}

TEST_F(ContentEditorWiringTest, TheSpecComesWithTheMapAndGoesBackWithItsSave)
{
    // Two chunks of the world (their maps need not exist for the points' box).
    for (const wchar_t* chunk : {L"Maps/ChunkedSample_ffff0000", L"Maps/ChunkedSample_00000000"})
    {
        // Added to the world before the first save, so that the later loads find both chunks in
        // the map file.
        auto* level = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass(), GWorld);
        level->PackageName = chunk;
        GWorld->StreamingLevels.push_back(level);
    }
    std::string error;
    // Writes the file that LoadMap opens below; the service is not started yet.
    ASSERT_TRUE(mEditor->SaveMap(MapFile(), error)) << error;
    Start();
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample", error)) << error;
    EXPECT_EQ(FreeSpawnPoints().size(), 3u);
    EXPECT_EQ(Actors<AARVSpecRegion>().size(), 3u);

    AARVSpecSpawnPoint* placed = GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    placed->SpawnSetName = L"Meadow_Wolves";
    ASSERT_TRUE(mEditor->SaveMap(MapFile(), error)) << error;
    // The new point gets its id during the save. It is copied now because the next LoadMap
    // replaces the actors, and placed must not be used after that.
    const std::uint64_t id = placed->getSpecId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(MapText().find("ARVSpec"), std::string::npos) << "the service's actors live in the service";

    // Opened again, as after a restart: the new point comes from the service.
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample", error)) << error;
    // The three points of the sample data and the one just saved. A count of 5 would mean the
    // point had come back twice.
    ASSERT_EQ(FreeSpawnPoints().size(), 4u);
    bool found = false;
    for (AARVSpecSpawnPoint* point : FreeSpawnPoints())
        found = found || point->getSpecId() == id;
    EXPECT_TRUE(found);
    // Checked before the SPEC commands, so it covers only the loads and saves.
    EXPECT_TRUE(GBoxes.empty());

    EXPECT_EQ(mEditor->Exec(L"SPEC BROWSE 2001", mLog), EExecResult::Done);
    EXPECT_EQ(mEditor->Exec(L"SPEC BROWSE 77", mLog), EExecResult::Failed);
}

TEST_F(ContentEditorWiringTest, WithTheServiceStoppedTheMapLoadsAndASaveSaysWhy)
{
    std::string error;
    ASSERT_TRUE(mEditor->SaveMap(MapFile(), error)) << error;
    Start();
    // The port is read while the service runs. Once it has stopped, the proxy is pointed at the
    // same port, where calls now find no service.
    const int port = GContentServiceProxy.GetSettings().Port;
    Stop();
    Point(port);
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample", error)) << error;
    EXPECT_TRUE(Actors<AARVSpecSpawnPoint>().empty());
    EXPECT_TRUE(GBoxes.empty());
    // Gives the save something to send, so that it has to call the stopped service.
    GWorld->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(2500.0f, 1500.0f, 0.0f));
    EXPECT_TRUE(mEditor->SaveMap(MapFile(), error)) << "the map itself is saved";
    // Exactly one box for the failed save, while SaveMap itself still returns true; the load
    // before it showed none.
    ASSERT_EQ(GBoxes.size(), 1u);
    EXPECT_EQ(GBoxes[0].back(), '\n');
    EXPECT_EQ(mEditor->Exec(L"SPEC SAVE", mLog), EExecResult::Failed);
}

TEST_F(ContentEditorWiringTest, TheEndpointComesFromTheEngineIniOnLoopbackOnly)
{
    EXPECT_EQ(GContentServiceProxy.soap->transfer_timeout, 120) << "a call ends in two minutes by default";
    // Loaded under the name in GEngineIni, which SetUp set, into the configuration GConfig points
    // at. The values differ from the defaults, so each check shows that the setting was read.
    mConfig.LoadText(GEngineIni, "[ContentService]\nPort=23456\nReceiveTimeoutSeconds=7\nTransferTimeoutSeconds=40\n");
    ConfigureContentServiceFromIni();
    EXPECT_EQ(std::string(GContentServiceProxy.endpoint), "http://127.0.0.1:23456/soap/Placebench/UnRPC.asmx");
    EXPECT_EQ(GContentServiceProxy.soap->recv_timeout, 7);
    EXPECT_EQ(GContentServiceProxy.soap->transfer_timeout, 40);

    // The host is not loopback, so the whole section is refused: port 34567 is not taken either,
    // and the endpoint from the first call stays.
    mConfig.LoadText(GEngineIni, "[ContentService]\nHost=content.example.org\nPort=34567\n");
    ConfigureContentServiceFromIni();
    EXPECT_EQ(std::string(GContentServiceProxy.endpoint), "http://127.0.0.1:23456/soap/Placebench/UnRPC.asmx");
}
