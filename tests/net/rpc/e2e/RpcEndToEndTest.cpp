// The server call bindings against arv-localserver on 127.0.0.1: an outgoing
// event queued on the hub reaches the server as the account's base call, and
// the server's answer arrives on the hub as its incoming event.
#include "LocalServerProcess.h"
#include "tests/net/NetDriverTestSupport.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "events/GameEntitySubject.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/IRpcEntityManager.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "net/rpc/RpcServerConnection.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/LogOnStarter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

using namespace ARVNetworkManager;
using NetDriverTest::RecordingEntityManager;

class URpcEndToEndWorld : public UWorld
{
    DECLARE_CLASS(URpcEndToEndWorld, UWorld, CLASS_Transient, Test)
};

namespace
{
    constexpr std::uint32_t KEY = 5151;
    constexpr const char* TICKET = "rpc-e2e-ticket";
    // The account of content/LocalServer/world.xml.
    constexpr EntityID ACCOUNT_ID = 1000;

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

    // The bindings' view of the session: the account is the local player.
    class AccountEntities final : public IRpcEntityManager
    {
    public:
        AccountEntities() { SetInstance(this); }
        ~AccountEntities() override { SetInstance(nullptr); }

        const EntityDescriptionMap& entityDescriptions() const override { return mDefinitions; }
        IRpcConnection* rpcConnection() override { return mConnection ? &*mConnection : nullptr; }
        EntityID playerId() const override { return ACCOUNT_ID; }
        bool findEntity(EntityID aId, RpcEntity& aEntity) const override
        {
            aEntity = {aId, mAccountType};
            return aId == ACCOUNT_ID;
        }
        bool subjectEntity(const void*, RpcEntity&) const override { return false; }

        EntityDescriptionMap mDefinitions;
        EntityTypeID mAccountType = INVALID_ENTITY_TYPE_ID;
        std::optional<RpcServerConnection> mConnection;
    };

    struct Heard
    {
        const void* mSubject;
        DRX::UntypedPropertyTree mProperties;
    };

    class RpcEndToEnd : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml");
            UnrealMessageCallback::Install();
        }

        void SetUp() override
        {
            appInitPaths(ARV_CONTENT_DIR, (std::filesystem::temp_directory_path() / "arv-rpc-e2e-test").string());
            GConfig = &mConfig;
            GEngineIni = L"RpcE2EEngine.ini";
            GARVLocalIni = L"RpcE2EARVLocal.ini";
            mConfig.LoadText(GARVLocalIni, "[Server]\nMinSendInterval=0.05\n");
            mWorld = ConstructObject<URpcEndToEndWorld>();
            mWorld->AddToRoot();
            GWorld = mWorld;
            ServerConnection::setLogOnStarter(&mStarter);

            const BWResource resources(std::string(ARV_CONTENT_DIR) + "/Res");
            std::string error;
            ASSERT_TRUE(mEntities.mDefinitions.parse(resources.openSection(EntityDescriptionMap::EntitiesFile),
                                                     resources, error))
                << error;
            std::uint16_t account = 0xFFFF;
            ASSERT_TRUE(mEntities.mDefinitions.findTypeIndex("Account", account));
            mEntities.mAccountType = mEntities.mDefinitions.description(account)->typeId();
            RegisterNetworkEvents(mEventTypes, mRegistry);

            // As the entity manager does: server calls to the receiver, and
            // the pending bundle out on every tick.
            mManager.mOnMethod = [this](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
                if (aId == ACCOUNT_ID)
                    mRegistry.DispatchIncoming(aId, mEntities.mAccountType, aMessageId, aData);
            };
            mManager.mOnTick = [this] {
                if (mManager.mConnection != nullptr)
                    mManager.mConnection->send();
            };
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &RpcEndToEnd::OnDigest);
            hub.Connect(this, &RpcEndToEnd::OnVisuals);
        }

        void TearDown() override
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.BroadCastEvents();
            hub.Disconnect(this, &RpcEndToEnd::OnDigest);
            hub.Disconnect(this, &RpcEndToEnd::OnVisuals);
            mEntities.mConnection.reset();
            ServerConnection::setLogOnStarter(nullptr);
            GWorld = nullptr;
            UObject::StaticExit();
            GConfig = nullptr;
        }

        void OnDigest(const Event_Net_GetProtocolDigest* aEvent, void*)
        {
            auto* event = const_cast<Event_Net_GetProtocolDigest*>(aEvent);
            event->mConnection->digest(mEntities.mDefinitions.digest());
            event->mIsHandled = true;
        }
        void OnVisuals(const Event_NetIn_CharacterVisuals* aEvent, void* aSubject)
        {
            mVisuals.push_back({aSubject, *aEvent});
        }

        // Engine frames on real time (the server is another process) until
        // aDone, for at most aSeconds.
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

        bool heard(const std::string& aPrefix) const
        {
            for (const std::string& call : mManager.mCalls)
                if (call.rfind(aPrefix, 0) == 0)
                    return true;
            return false;
        }

        FConfigCacheIni mConfig;
        URpcEndToEndWorld* mWorld = nullptr;
        DirectStarter mStarter;
        RecordingEntityManager mManager;
        AccountEntities mEntities;
        EventTypeRegistry mEventTypes;
        RpcRegistry mRegistry{mEventTypes};
        std::vector<Heard> mVisuals;
    };
}

TEST_F(RpcEndToEnd, AnOutgoingBaseCallIsAnsweredAsItsIncomingEvent)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); })) << ::testing::PrintToString(mManager.mCalls);
    ASSERT_NE(mManager.mConnection, nullptr);
    mEntities.mConnection.emplace(*mManager.mConnection);

    auto* request = new Event_NetOut_RequestCharacterVisuals;
    request->setProperty("PlayerId", std::int32_t{5});
    request->emit(ARVEventManager::GetInstance(), true);
    ASSERT_TRUE(runUntil([&] { return !mVisuals.empty(); })) << ::testing::PrintToString(mManager.mCalls);

    ASSERT_EQ(1u, mVisuals.size());
    EXPECT_EQ(GameEntitySubject::FromEntityId(ACCOUNT_ID), mVisuals[0].mSubject);
    const DRX::TypedPropertyTree visuals = DRX::makeTypedPropertyTree(mVisuals[0].mProperties);
    std::int32_t playerId = 0;
    std::string bodySet;
    EXPECT_TRUE(visuals.getProperty("PlayerId", playerId));
    EXPECT_EQ(5, playerId) << "the server's answer repeats the request's argument";
    EXPECT_TRUE(visuals.getProperty("BodySet", bodySet));
    EXPECT_EQ("HumanMale", bodySet);

    mEntities.mConnection.reset();
    EXPECT_EQ(0, server.stop());
}
