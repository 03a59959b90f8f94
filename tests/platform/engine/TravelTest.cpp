/*
 * Runs a UGameEngine over the sample content and checks what client travel does to the world's
 * levels, the map callbacks, the local player and the drawn view. The fixture puts a world in
 * GWorld before it calls Init, and its Travel helper queues a URL and then ticks once, since the
 * tick is what carries the travel out. MapCallbacks keeps the events heard on the way as text, for
 * tests to compare. The last test replaces the viewport client and the pre-render hook with
 * recorders that share one log, and reads from it the order of the steps in a frame.
 */
#include "platform/engine/Core.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnCamera.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldRenderer.h"
#include "tests/ReferenceCheck.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Records the map callbacks in the order they arrive.
    class MapCallbacks final : public FCallbackEventDevice
    {
    public:
        // Listening lasts as long as the object does. The constructor and the destructor must name
        // the same events, or the dispatcher would keep a pointer to a destroyed listener.
        MapCallbacks()
        {
            GCallbackEvent->Register(CALLBACK_LevelRemovedFromWorld, this);
            GCallbackEvent->Register(CALLBACK_PostLoadMap, this);
        }
        ~MapCallbacks() override
        {
            GCallbackEvent->Unregister(CALLBACK_LevelRemovedFromWorld, this);
            GCallbackEvent->Unregister(CALLBACK_PostLoadMap, this);
        }
        // This overload logs the bare number, while the one with an object adds " level" or " no
        // level". The text therefore shows which overload was called as well as the order.
        void Send(ECallbackEventType aType) override { mHeard.push_back(std::to_string(aType)); }
        void Send(ECallbackEventType aType, UObject* aObject) override
        {
            mHeard.push_back(std::to_string(aType) + (aObject == nullptr ? " no level" : " level"));
        }
        std::vector<std::string> mHeard;
    };

    // The game engine over the sample content, with a world.
    class TravelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mPreviousBaseDir = appBaseDir();
            mPreviousUserDir = appUserDir();
            appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv-travel-test").string());
            mWorld = ConstructObject<UWorld>();
            ASSERT_NE(mWorld, nullptr);
            // mWorld is a plain pointer and keeps nothing alive; the root set holds the world
            // through the collection that a travel brings.
            mWorld->AddToRoot();
            GWorld = mWorld;
            mLevel = ULevel::GetPersistentLevel(mWorld);
            // Init comes after GWorld is set, because it spawns the local player's controller into
            // the world that exists by then.
            mEngine.Init();
            GEngine = &mEngine;
        }
        // The globals are cleared before StaticExit, so they do not point to objects it has freed.
        // The paths are process-wide and go back to what SetUp saved, for the tests that follow.
        void TearDown() override
        {
            GEngine = nullptr;
            GWorld = nullptr;
            UObject::StaticExit();
            appInitPaths(mPreviousBaseDir, mPreviousUserDir);
        }

        void Travel(const FString& aUrl)
        {
            mEngine.SetClientTravel(aUrl, TRAVEL_Absolute);
            // A step of zero seconds is enough to carry out the queued travel.
            mEngine.Tick(0.0f);
        }

        std::string mPreviousBaseDir;
        std::string mPreviousUserDir;
        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
        UGameEngine mEngine;
        MapCallbacks mCallbacks;
    };
}

TEST_F(TravelTest, ExistingMapUnloadsTheOldOneAndKeepsTheLocalController)
{
    ULocalPlayer* player = mEngine.GetFirstLocalPlayer();
    ASSERT_NE(player, nullptr);
    APlayerController* controller = player->Actor;
    ASSERT_NE(controller, nullptr) << "spawned at Init, as the world exists";
    // Only the name is kept: the actor is expected to be freed, and its pointer could not be read
    // afterwards.
    const FName leftover = mLevel->SpawnActor<AActor>()->GetFName();

    // The two steps of Travel() are spelled out here, so that the callbacks can be checked between
    // them.
    mEngine.SetClientTravel(L"127.0.0.1/Maps/Sample.umap", TRAVEL_Absolute);
    EXPECT_TRUE(mCallbacks.mHeard.empty()) << "travel waits for the next tick";
    mEngine.Tick(0.0f);
    // The first event came through the overload with an object, which was null; the second through
    // the one without.
    EXPECT_EQ(mCallbacks.mHeard, (std::vector<std::string>{"47 no level", "49"}));
    EXPECT_EQ(mEngine.GetCurrentMap(), L"Maps/Sample");
    EXPECT_FALSE(mEngine.HasPendingTravel());
    EXPECT_EQ(UObject::StaticFindObject(nullptr, mLevel, leftover), nullptr) << "destroyed, and freed by the travel";
    EXPECT_EQ(player->Actor, controller);
    EXPECT_FALSE(controller->IsPendingKill());
}

TEST_F(TravelTest, MissingOrUnsafeMapKeepsTheCurrentOne)
{
    Travel(L"127.0.0.1/Maps/Sample.umap");
    // Drops the events of the successful travel, so that whatever is heard in the loop comes from
    // a refused URL.
    mCallbacks.mHeard.clear();
    AActor* survivor = mLevel->SpawnActor<AActor>();
    // In turn: a map that does not exist, a path that climbs with "..", a second slash that would
    // make the rest an absolute path, a backslash, and a port above 65535. All five run in the
    // same world, so the survivor has to outlast each refusal.
    for (const wchar_t* url : {L"127.0.0.1/Maps/Nowhere.umap", L"127.0.0.1/../content/Maps/Sample.umap",
                               L"127.0.0.1//etc/passwd", L"127.0.0.1/Maps\\Sample", L"127.0.0.1:99999/Maps/Sample"})
    {
        SCOPED_TRACE(appToUTF8(url));
        Travel(url);
        EXPECT_TRUE(mCallbacks.mHeard.empty());
        EXPECT_EQ(mEngine.GetCurrentMap(), L"Maps/Sample");
        EXPECT_FALSE(survivor->IsPendingKill());
    }
}

// Coming back to a map soon after leaving it made none of its streaming levels: the last visit's levels still held their names.
TEST_F(TravelTest, AMapLoadedAgainIsTheSameWorld)
{
    // Describes a level as its name, a space and its number of actors. Two lists are equal only
    // when the same levels stand in the same order with as many actors in each.
    const auto levels = [this] {
        std::vector<FString> names;
        for (ULevel* level : mWorld->GetLevels())
            names.push_back(level->GetName() + L" " + std::to_wstring(level->GetActors().size()));
        return names;
    };
    Travel(L"127.0.0.1/Maps/Sample.umap");
    const std::vector<FString> first = levels();
    ASSERT_GT(first.size(), 10u) << "the persistent level and the streaming levels";
    ULevel* firstLevel = mWorld->GetLevels()[1];
    Travel(L"127.0.0.1/Maps/Entry.umap");
    Travel(L"127.0.0.1/Maps/Sample.umap");
    EXPECT_EQ(levels(), first);

    // A level someone still holds stays, without its name.
    firstLevel = mWorld->GetLevels()[1];
    // The reporter names firstLevel to the collector as still in use, so the level lives on after
    // the world has let go of it in the next travel.
    UTestReferenceReporter* holder =
        UTestReferenceReporter::Make([&](std::vector<UObject*>& aObjects) { UObject::AddReferencedObject(aObjects, firstLevel); });
    Travel(L"127.0.0.1/Maps/Sample.umap");
    EXPECT_EQ(levels(), first);
    // Cutting first[1] at its space leaves the bare name. The newly loaded level bears that name
    // again, so the held one must have given it up.
    EXPECT_NE(firstLevel->GetName(), first[1].substr(0, first[1].find(L' ')));
    EXPECT_EQ(BadReferences(), "");
    // The callback reads a local variable of this test by reference, so the reporter is not left
    // rooted beyond it.
    holder->RemoveFromRoot();
}

TEST_F(TravelTest, NoMapNameLoadsTheDefaultMap)
{
    Travel(L"127.0.0.1/");
    EXPECT_EQ(mEngine.GetCurrentMap(), UGameEngine::FallbackDefaultMap) << "no ini names one";

    FConfigCacheIni config;
    config.LoadText(GEngineIni, "[URL]\nMap=Maps/Sample.umap\n");
    FConfigCacheIni* previous = GConfig;
    GConfig = &config;
    Travel(L"127.0.0.1/");
    // Put back before the checks, as config is a local object and GConfig must not point to it
    // once the test returns.
    GConfig = previous;
    EXPECT_EQ(mEngine.GetCurrentMap(), L"Maps/Sample");
    // Two travels, two pairs of events: falling back to the default map reports the same as
    // loading a named one.
    EXPECT_EQ(mCallbacks.mHeard, (std::vector<std::string>{"47 no level", "49", "47 no level", "49"}));
}

TEST_F(TravelTest, TheViewportDrawsTheLoadedMapFromTheLocalPlayersView)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    FViewportSettings settings;
    settings.SizeX = 320;
    settings.SizeY = 200;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_NE(viewport, nullptr);
    ULocalPlayer* player = mEngine.GetFirstLocalPlayer();
    ASSERT_NE(GWorldViewportDraw, nullptr) << "installed by Init";
    viewport->Draw();
    EXPECT_TRUE(appGetLastWorldDrawList().Records.empty()) << "no map loaded yet";
    EXPECT_FALSE(player->bHasView);

    Travel(L"127.0.0.1/Maps/Sample.umap");
    // The camera stands with the controller, which keeps the map's first
    // spawn place's height; looking along the ground it sees the terrain.
    player->Actor->Location = FVector(-1500.0f, 0.0f, 300.0f);
    ASSERT_NE(player->Actor->PlayerCamera, nullptr);
    viewport->Draw();
    EXPECT_FALSE(appGetLastWorldDrawList().Records.empty());
    EXPECT_TRUE(player->bHasView);
    EXPECT_EQ(player->LastView.SizeX, 320);
    // The controller was moved by hand after the travel, so this shows that the view is taken from
    // its place at the time of the draw.
    EXPECT_EQ(player->LastView.ViewLocation, player->Actor->Location);
    // The camera survives travel with its controller.
    ACamera* camera = player->Actor->PlayerCamera;
    Travel(L"127.0.0.1/Maps/Entry.umap");
    EXPECT_FALSE(camera->IsPendingKill());
    EXPECT_EQ(player->Actor->PlayerCamera, camera);
    // The viewport, the loaded assets and the content root are not part of the fixture, so the
    // test undoes them itself.
    FViewport::Close();
    appResetAssets();
    FObjectPath::SetContentRoot({});
}

TEST(GameEngineKind, OnlyTheGameEngineSaysSo)
{
    UGameEngine game;
    EXPECT_TRUE(game.IsGameEngine());
    EXPECT_EQ(game.GetFirstLocalPlayer(), nullptr) << "made by Init";
}

namespace
{
    // One log for the recorders and the hook below, so that it shows their order relative to each
    // other and not just that each ran.
    std::vector<std::string> GFrameSteps;

    class ATickRecorder : public AActor
    {
        DECLARE_CLASS(ATickRecorder, AActor, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void Tick(float aDeltaSeconds) override
        {
            Super::Tick(aDeltaSeconds);
            GFrameSteps.emplace_back("world");
        }
    };

    // The test just constructs one and makes no call to register it; being a live FTickableObject
    // is enough to be ticked.
    struct FTickableRecorder final : FTickableObject
    {
        void Tick(float) override { GFrameSteps.emplace_back("tickable"); }
    };

    struct FDrawRecorder final : FViewportClient
    {
        void Draw(FViewport*, FCanvas*) override { GFrameSteps.emplace_back("draw"); }
    };
}

TEST_F(TravelTest, AFrameTicksTheWorldAndTheTickablesThenRunsThePreRenderHookThenDraws)
{
    FViewportSettings settings;
    settings.SizeX = 64;
    settings.SizeY = 64;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_NE(viewport, nullptr);
    FDrawRecorder client;
    viewport->SetClient(&client);
    mLevel->SpawnActor<ATickRecorder>();
    FTickableRecorder tickable;
    // Cleared after the viewport is open and the actor spawned, so the log starts with the first
    // of the three frames.
    GFrameSteps.clear();
    // Installs the recording hook and hands back the one that was there, which is restored after
    // the last frame.
    const FPreRenderHook previous = std::exchange(GPreRenderHook, [] { GFrameSteps.emplace_back("prerender"); });

    mEngine.Tick(0.02f);
    mEngine.Tick(0.02f);
    // The third frame runs with a null hook, so it logs three steps where the first two log four:
    // eleven in all.
    GPreRenderHook = nullptr;
    mEngine.Tick(0.02f);
    GPreRenderHook = previous;
    // The client is a local object, so the viewport has to let go of it before the test returns.
    viewport->SetClient(nullptr);
    FViewport::Close();

    EXPECT_EQ(GFrameSteps, (std::vector<std::string>{"world", "tickable", "prerender", "draw",   //
                                                     "world", "tickable", "prerender", "draw",   //
                                                     "world", "tickable", "draw"}))
        << "once a frame, between the ticks and the draw; no hook, no call";
}
