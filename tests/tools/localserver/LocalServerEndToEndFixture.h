// The end-to-end tests' fixtures, shared by every test that runs the
// client against arv-localserver:
// - LocalServerTest: an engine world and configuration on real time, a
//   private folder of the test's own, and a log-on starter that goes
//   straight to the game server with the key and ticket the local server was
//   started with (a test may install another starter in its place). The
//   entity manager is the test's.
// - LocalServerEndToEnd: that with the sample content's entity definitions
//   answering the digest, and a recording entity manager.
#pragma once

#include "LocalServerProcess.h"
#include "tests/net/NetDriverTestSupport.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "net/EntityDescriptionMap.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/LogOnStarter.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/ServerConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
                login->startBaseAppLogin(address, mKey, TICKET, mSessionKey);
            return login;
        }
        std::uint32_t mKey = KEY;
        std::string mSessionKey;
    };

    class LocalServerTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            DRX::ConfigureLogging(std::string(ARV_CONTENT_DIR) + "/ARVLogConfig.xml");
            UnrealMessageCallback::Install();
        }

        void SetUp() override
        {
            mFolder = std::filesystem::temp_directory_path() / ("arv-e2e-" + std::to_string(::getpid()));
            std::filesystem::create_directories(mFolder);
            appInitPaths(ARV_CONTENT_DIR, (mFolder / "user").string());
            GConfig = &mConfig;
            GEngineIni = L"E2EEngine.ini";
            GARVLocalIni = L"E2EARVLocal.ini";
            mConfig.LoadText(GARVLocalIni, "[Server]\nMinSendInterval=0.05\n");
            mWorld = ConstructObject<UEndToEndWorld>();
            mWorld->AddToRoot();
            GWorld = mWorld;
            ServerConnection::setLogOnStarter(&mStarter);
        }
        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            ServerConnection::setLogOnStarter(nullptr);
            UBWNetDriver::ReleaseDrivers();
            GWorld = nullptr;
            UObject::StaticExit();
            GConfig = nullptr;
            std::error_code ignored;
            std::filesystem::remove_all(mFolder, ignored);
        }

        // Writes aText as a world file of the test's folder; its path.
        std::filesystem::path writeWorld(const std::string& aText, const std::string& aName = "world.xml") const
        {
            const std::filesystem::path file = mFolder / aName;
            std::ofstream(file) << aText;
            return file;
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

        UBWNetDriver* driver() const { return static_cast<UBWNetDriver*>(GWorld->NetDriver); }
        ServerConnection& connection() const { return *driver()->GetServerConnection(); }

        std::filesystem::path mFolder;
        FConfigCacheIni mConfig;
        UEndToEndWorld* mWorld = nullptr;
        DirectStarter mStarter;
    };

    class LocalServerEndToEnd : public LocalServerTest
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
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
            LocalServerTest::TearDown();
        }

        void OnDigest(const Event_Net_GetProtocolDigest* aEvent, void*)
        {
            auto* event = const_cast<Event_Net_GetProtocolDigest*>(aEvent);
            event->mConnection->digest(mDefinitions.digest());
            event->mIsHandled = true;
        }
        void OnDisconnected(const Event_Net_Disconnected* aEvent, void*) { mDisconnected.push_back(aEvent->mClientInitiated); }

        bool heard(const std::string& aPrefix) const
        {
            for (const std::string& call : mManager.mCalls)
            {
                if (call.rfind(aPrefix, 0) == 0)
                    return true;
            }
            return false;
        }

        const EntityDescription& type(const std::string& aName) const
        {
            std::uint16_t index = 0;
            mDefinitions.findTypeIndex(aName, index);
            return *mDefinitions.description(index);
        }
        const EntityDescription& account() const { return type("Account"); }

        // Calls a base method of the client's own entity, of type aType, with
        // the arguments of aArguments.
        void callBase(const std::string& aMethod, const DataType::PropertyTree& aArguments,
                      const std::string& aType = "Account")
        {
            const MethodDescription* method = type(aType).baseMethods().find(aMethod);
            ASSERT_NE(method, nullptr);
            writeCall(*method, connection().startProxyMessage(method->messageId()), aArguments);
        }
        // Calls a cell method of entity aId (0: the client's own) of type aType.
        void callCell(EntityID aId, const std::string& aType, const std::string& aMethod,
                      const DataType::PropertyTree& aArguments)
        {
            const MethodDescription* method = type(aType).cellMethods().find(aMethod);
            ASSERT_NE(method, nullptr);
            writeCall(*method, connection().startEntityMessage(method->messageId(), aId), aArguments);
        }

        RecordingEntityManager mManager;
        EntityDescriptionMap mDefinitions;
        std::vector<bool> mDisconnected;

        // A call's arguments after its sub-index, onto aOut (any connection's
        // proxy or entity message).
        void writeCall(const MethodDescription& aMethod, BinaryOStream& aOut, const DataType::PropertyTree& aArguments)
        {
            if (aMethod.subIndex() >= 0)
                aOut << static_cast<std::uint8_t>(aMethod.subIndex());
            for (std::size_t i = 0; i < aMethod.argumentNames().size(); ++i)
                aMethod.argumentTypes()[i]->writeProperty(aOut, aArguments, aMethod.argumentNames()[i]);
            connection().send();
        }
    };
}
