// The entity model against arv-localserver on 127.0.0.1: the net driver logs
// on with a key and ticket, the game entity manager answers the digest and
// receives the account and a creature; the creature appears with its
// properties and an engine pawn placed where the server moved it; then the
// client logs off through the server call bindings, the server ends the
// session, and every server entity and its pawn vanish.
#include "tests/tools/localserver/LocalServerProcess.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "entities/AppearanceBackend.h"
#include "entities/BWAvatarFilter.h"
#include "entities/BWClassMap.h"
#include "entities/BaseAppearanceJob.h"
#include "entities/GameAccount.h"
#include "entities/GameEntityManager.h"
#include "entities/GameMob.h"
#include "events/ARVEventManager.h"
#include "events/GameEntitySubject.h"
#include "events/WorldEvents.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/LogOnStarter.h"
#include "platform/server/ServerConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace
{
    constexpr std::uint32_t KEY = 5151;
    constexpr const char* TICKET = "entities-e2e-ticket";
    constexpr EntityID AccountId = 1000;
    constexpr EntityID DroneId = 2001;

    // The server's world: the account, and a creature that moves once, is
    // shown, and has its flags, a body set, a tint, a name and a level.
    constexpr const char* WorldFile = R"(<LocalWorld>
  <UpdateFrequency> 10 </UpdateFrequency>
  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>
  <Entity>
    <Id> 2001 </Id> <Type> ARVMob </Type> <Space> 1 </Space> <Position> 10 0 20 </Position>
    <Move> <Position> 11 2 20 </Position> <Velocity> 1 0 0 </Velocity> <Yaw> 0.5 </Yaw> </Move>
    <Call> <Method> onVisible </Method> </Call>
    <Call> <Method> onEntityFlags </Method> <Arg> <Name> aFlags </Name> <Value> 0 </Value> </Arg> </Call>
    <Call> <Method> BeingAppearance </Method> <Arg> <Name> BodySet </Name> <Value> Drone </Value> </Arg> </Call>
    <Call> <Method> onEntityTint </Method> <Arg> <Name> primaryColorId </Name> <Value> 4278190080 </Value> </Arg> </Call>
    <Call> <Method> onBeingNameUpdate </Method> <Arg> <Name> BeingName </Name> <Value> Training Drone </Value> </Arg> </Call>
    <Call> <Method> onLevelUpdate </Method> <Arg> <Name> Level </Name> <Value> 3 </Value> </Arg> </Call>
  </Entity>
  <LogOffOn> logOff </LogOffOn>
</LocalWorld>
)";

    // The web login's place: the server text is the game server's address.
    class DirectStarter : public LogOnStarter
    {
    public:
        LoginHandlerPtr begin(ServerConnection& aConnection, const LogOnRequest& aRequest) override
        {
            LoginHandlerPtr login(new LoginHandler(aConnection));
            Mercury::Address address;
            if (!Mercury::Address::parse(aRequest.server, address))
                login->fail(LogOnStatus::DNS_LOOKUP_FAILED, "not an address");
            else
                login->startBaseAppLogin(address, KEY, TICKET, "");
            return login;
        }
    };

    // The appearance pipeline's part here: a job gives its entity a pawn.
    class PawnJob final : public BaseAppearanceJob
    {
    public:
        using BaseAppearanceJob::BaseAppearanceJob;
        void run() override
        {
            if (GameEntityBase* entity = EntityManager::FindEntity(mEntityId, true))
                entity->getOrCreatePawn();
            const Event_AppearanceJob_Completed completed;
            ARVEventManager::GetInstance().EmitImmediate(GameEntitySubject::FromEntityId(mEntityId), &completed,
                                                         typeid(void), typeid(Event_AppearanceJob_Completed));
        }
    };

    class PawnBackend final : public AppearanceBackend
    {
    public:
        JobRef createStaticMeshJob(const std::wstring&, std::int32_t aId, const std::wstring&, const ComponentSet&) override
        {
            return JobRef(new PawnJob(aId));
        }
        JobRef createMissingAssetJob(std::int32_t aId) override { return JobRef(new PawnJob(aId)); }
        JobRef createCompositedJob(const AppearanceTint&, std::int32_t aId, const std::wstring&,
                                   const ComponentSet&) override
        {
            return JobRef(new PawnJob(aId));
        }
        bool isLogEnabled() const override { return false; }
        void writeLog(const std::wstring&) override {}
        void logJobCompleted(std::int32_t, const BaseAppearanceJob*, std::int64_t) override {}
    };

    class EntitiesEndToEnd : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml");
            UnrealMessageCallback::Install();
        }

        void SetUp() override
        {
            mFolder = std::filesystem::temp_directory_path() / ("arv-entities-e2e-" + std::to_string(::getpid()));
            std::filesystem::create_directories(mFolder);
            std::ofstream(mFolder / "world.xml") << WorldFile;
            appInitPaths(ARV_CONTENT_DIR, (mFolder / "user").string());
            GConfig = &mConfig;
            GEngineIni = L"EntitiesE2EEngine.ini";
            GARVLocalIni = L"EntitiesE2EARVLocal.ini";
            mConfig.LoadText(GARVLocalIni, "[Server]\nMinSendInterval=0.05\n");
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
            GWorld = mWorld;
            ULevel::GetPersistentLevel(mWorld);
            ServerConnection::setLogOnStarter(&mStarter);

            GameEntityManager& manager = GameEntityManager::GetInstance();
            ASSERT_TRUE(BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res")));
            GameEntityManager::registerEntityClasses();
            RegisterNetworkEvents(mEventTypes, mRegistry);
            manager.setRpcRegistry(&mRegistry);
            manager.createAppearanceManager(mBackend, 4);
            GCallbackEvent->Send(CALLBACK_PostLoadMap); // a level is loaded: jobs may run
        }

        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            GameEntityManager::shutdown();
            ARVEventManager::GetInstance().BroadCastEvents();
            ServerConnection::setLogOnStarter(nullptr);
            UBWNetDriver::ReleaseDrivers();
            GWorld = nullptr;
            UObject::StaticExit();
            GConfig = nullptr;
            std::filesystem::remove_all(mFolder);
        }

        // Frames on real time (the server is another process) until aDone,
        // for at most aSeconds.
        bool runUntil(const std::function<bool()>& aDone, double aSeconds = 15.0)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(aSeconds);
            while (std::chrono::steady_clock::now() < deadline)
            {
                GCurrentTime = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
                mWorld->TickNetDriver(0.01f);
                ARVEventManager::GetInstance().BroadCastEvents();
                if (aDone())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return aDone();
        }

        std::filesystem::path mFolder;
        FConfigCacheIni mConfig;
        UWorld* mWorld = nullptr;
        DirectStarter mStarter;
        EventTypeRegistry mEventTypes;
        ARVNetworkManager::RpcRegistry mRegistry{mEventTypes};
        PawnBackend mBackend;
    };
}

TEST_F(EntitiesEndToEnd, ServerEntitiesAppearWithTheirPawnsAndVanishWhenTheSessionEnds)
{
    LocalServerProcess server(KEY, TICKET, {"--world", (mFolder / "world.xml").string()});
    ASSERT_TRUE(server.started());
    GameEntityManager& manager = GameEntityManager::GetInstance();

    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    const auto droneShown = [&] {
        const auto* drone = dynamic_cast<GameMob*>(manager.getEntity(DroneId));
        return drone != nullptr && drone->getLevel() == 3 && drone->getPawn() != nullptr;
    };
    ASSERT_TRUE(runUntil(droneShown));
    EXPECT_TRUE(manager.hasServerConnection());

    // The account is the player's own entity, off-world.
    ASSERT_NE(manager.getPlayer(), nullptr);
    EXPECT_EQ(manager.getPlayerId(), AccountId);
    EXPECT_NE(dynamic_cast<GameAccount*>(manager.getPlayer()), nullptr);
    EXPECT_EQ(manager.getEntity(AccountId), nullptr);

    auto* drone = dynamic_cast<GameMob*>(manager.getEntity(DroneId));
    EXPECT_EQ(drone->getBeingName(), L"Training Drone");
    EXPECT_EQ(drone->getBodySetName(), L"Drone");
    EXPECT_TRUE(drone->hasReceivedFlags());
    EXPECT_TRUE(drone->isVisibleAndPositioned());
    APawn* pawn = drone->getPawn();
    EXPECT_FALSE(pawn->bHidden);
    EXPECT_EQ(pawn->EntityID, DroneId);
    EXPECT_NE(dynamic_cast<UBWAvatarFilter*>(pawn->Filter), nullptr);
    // Moved to server (11, 2, 20) before its pawn existed: engine (2000, 1100, 200 + the height).
    EXPECT_FLOAT_EQ(pawn->Location.X, 2000.0f);
    EXPECT_FLOAT_EQ(pawn->Location.Y, 1100.0f);
    EXPECT_GT(pawn->Location.Z, 200.0f);

    // Log off through the bindings: the account's base "logOff"; the server
    // ends the session.
    ARVEventManager::GetInstance().Emit(new Event_NetOut_Disconnect);
    ASSERT_TRUE(runUntil([&] { return !manager.hasServerConnection(); }));
    EXPECT_EQ(manager.getEntity(DroneId, true), nullptr);
    EXPECT_EQ(manager.getPlayer(), nullptr);
    EXPECT_TRUE(pawn->IsPendingKill()) << "the creature's pawn left the world with it";
}
