// The end-to-end tests' fixture: an engine world and a net driver on real
// time, the sample content's entity definitions, a recording entity
// manager, and a log-on starter that goes straight to the game server with
// the key and ticket the local server was started with (a test may install
// another starter in its place).
#pragma once

#include "LocalServerProcess.h"
#include "tests/net/NetDriverTestSupport.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/EntityDescriptionMap.h"
#include "platform/server/LogOnStarter.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/ServerConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class UEndToEndWorld : public UWorld
{
    DECLARE_CLASS(UEndToEndWorld, UWorld, CLASS_Transient, Test)
    void NotifyReceivedText(UNetConnectionBase*, const FString& aText) override { mTexts.push_back(aText); }
    std::vector<FString> mTexts;
};

namespace EndToEnd
{
    using NetDriverTest::RecordingEntityManager;

    constexpr std::uint32_t KEY = 4242;
    constexpr const char* TICKET = "e2e-ticket";

    // The web login's place, for these tests: the server text is the game
    // server's address, and the key and ticket are the ones it was started with.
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
                login->startBaseAppLogin(address, mKey, TICKET, "");
            return login;
        }
        std::uint32_t mKey = KEY;
    };

    class LocalServerEndToEnd : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml");
            UnrealMessageCallback::Install();
        }

        void SetUp() override
        {
            appInitPaths(ARV_CONTENT_DIR, (std::filesystem::temp_directory_path() / "arv-e2e-test").string());
            GConfig = &mConfig;
            GEngineIni = L"E2EEngine.ini";
            GARVLocalIni = L"E2EARVLocal.ini";
            mConfig.LoadText(GARVLocalIni, "[Server]\nMinSendInterval=0.05\n");
            mWorld = ConstructObject<UEndToEndWorld>();
            mWorld->AddToRoot();
            GWorld = mWorld;
            ServerConnection::setLogOnStarter(&mStarter);
            const BWResource resources(std::string(ARV_CONTENT_DIR) + "/Res");
            std::string error;
            ASSERT_TRUE(mDefinitions.parse(resources.openSection(EntityDescriptionMap::EntitiesFile), resources, error)) << error;
            ARVEventManager::GetInstance().Connect(this, &LocalServerEndToEnd::OnDigest);
            ARVEventManager::GetInstance().Connect(this, &LocalServerEndToEnd::OnDisconnected);
        }
        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(this, &LocalServerEndToEnd::OnDigest);
            ARVEventManager::GetInstance().Disconnect(this, &LocalServerEndToEnd::OnDisconnected);
            ServerConnection::setLogOnStarter(nullptr);
            GWorld = nullptr;
            UObject::StaticExit();
            GConfig = nullptr;
        }

        void OnDigest(const Event_Net_GetProtocolDigest* aEvent, void*)
        {
            auto* event = const_cast<Event_Net_GetProtocolDigest*>(aEvent);
            event->mConnection->digest(mDefinitions.digest());
            event->mIsHandled = true;
        }
        void OnDisconnected(const Event_Net_Disconnected* aEvent, void*) { mDisconnected.push_back(aEvent->mClientInitiated); }

        // Engine frames on real time (the server is another process) until
        // aDone, for at most aSeconds.
        bool runUntil(const std::function<bool()>& aDone, double aSeconds = 15.0)
        {
            const auto start = std::chrono::steady_clock::now();
            const auto deadline = start + std::chrono::duration<double>(aSeconds);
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
            {
                if (call.rfind(aPrefix, 0) == 0)
                    return true;
            }
            return false;
        }

        UBWNetDriver* driver() const { return static_cast<UBWNetDriver*>(GWorld->NetDriver); }
        ServerConnection& connection() const { return *driver()->GetServerConnection(); }
        const EntityDescription& account() const
        {
            std::uint16_t index = 0;
            mDefinitions.findTypeIndex("Account", index);
            return *mDefinitions.description(index);
        }

        // Calls a base method of the account with the arguments of aArguments.
        void callBase(const std::string& aMethod, const DataType::PropertyTree& aArguments)
        {
            const MethodDescription* method = account().baseMethods().find(aMethod);
            ASSERT_NE(method, nullptr);
            BinaryOStream& out = connection().startProxyMessage(method->messageId());
            if (method->subIndex() >= 0)
                out << static_cast<std::uint8_t>(method->subIndex());
            for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
                method->argumentTypes()[i]->writeProperty(out, aArguments, method->argumentNames()[i]);
            connection().send();
        }

        FConfigCacheIni mConfig;
        UEndToEndWorld* mWorld = nullptr;
        DirectStarter mStarter;
        RecordingEntityManager mManager;
        EntityDescriptionMap mDefinitions;
        std::vector<bool> mDisconnected;
    };
}

