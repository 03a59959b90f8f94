// The cooked-data exchange against arv-localserver on 127.0.0.1: the client
// compares versions, asks for a text, stores it and announces it at the next
// broadcast; a second start reads it from the archive without asking; after
// the server's version of the category is raised, the client drops it and
// asks again.
#include "tests/cooked/CookedTestSupport.h"
#include "tests/tools/localserver/LocalServerEndToEndFixture.h"

#include "entities/BWClassMap.h"
#include "entities/GameEntityManager.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"

#include <algorithm>
#include <cstdlib>

using namespace EndToEnd;
namespace fs = std::filesystem;

namespace
{
    constexpr const char* WorldFile = R"(<LocalWorld>
  <UpdateFrequency> 10 </UpdateFrequency>
  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>
  <LogOffOn> logOff </LogOffOn>
</LocalWorld>
)";

    class CookedEndToEnd : public LocalServerTest
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
            ASSERT_TRUE(BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res")));
            GameEntityManager::registerEntityClasses();
            RegisterNetworkEvents(mEventTypes, mRegistry);
            GameEntityManager::GetInstance().setRpcRegistry(&mRegistry);
            mCooked = mFolder / "cooked";
            fs::copy(fs::path(ARV_CONTENT_DIR) / "LocalServer" / "cooked", mCooked, fs::copy_options::recursive);
            mCache = mFolder / "cache";
            LibCategoryRegistry::Initialize(DRX::widen(mCache.string()), &ARVEventManager::GetInstance());
        }

        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            LibCategoryRegistry::GetInstance().clear();
            GameEntityManager::shutdown();
            LocalServerTest::TearDown();
        }

        CookedCategoryOf<CookedTextType>::Type& texts() { return *LibCategoryRegistry::findCategoryOf<CookedTextType>(); }

        // One program start: the categories over the cache, a session with a
        // server on the cooked folder until the texts are in step, aPlay,
        // then log-off.
        void session(const std::function<void()>& aPlay)
        {
            CreateCookedCategories({L"covernodes_local.pak"});
            LocalServerProcess server(KEY, TICKET, {"--world", writeWorld(WorldFile).string(), "--cooked", mCooked.string()});
            ASSERT_TRUE(server.started());
            UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
            ASSERT_TRUE(runUntil([&] { return texts().IsVersionKnown() && texts().GetRequiredUpdates() == 0; }));
            aPlay();
            ARVEventManager::GetInstance().Emit(new Event_NetOut_Disconnect);
            ASSERT_TRUE(runUntil([&] { return !GameEntityManager::GetInstance().hasServerConnection(); }));
            LibCategoryRegistry::GetInstance().clear();
        }

        CookedTest::Recorder& recorder() { return mRecorder; }

        EventTypeRegistry mEventTypes;
        ARVNetworkManager::RpcRegistry mRegistry{mEventTypes};
        fs::path mCooked;
        fs::path mCache;
        CookedTest::Recorder mRecorder;
    };

    bool sentElementRequest(const CookedTest::Recorder& aRecorder)
    {
        for (const auto& each : aRecorder.mSent)
        {
            if (each.kind == "element")
                return true;
        }
        return false;
    }
}

TEST_F(CookedEndToEnd, ATextIsFetchedOnceKeptAcrossStartsAndFetchedAgainAfterAVersionBump)
{
    const CookedTest::Announcement welcome{"ready", 10, 1, L"Welcome to the base."};

    // First start: an empty cache; the server's version 1 replaces version 0.
    session([&] {
        EXPECT_EQ(texts().getVersion(), 1);
        LibCategoryRegistry::requestElement<CookedTextType>(1);
        ASSERT_TRUE(runUntil([&] { return !recorder().mAnnounced.empty(); }));
        EXPECT_EQ(recorder().mAnnounced, std::vector<CookedTest::Announcement>{welcome});
        EXPECT_TRUE(sentElementRequest(recorder()));
        // A key the server does not have is reported as an error.
        LibCategoryRegistry::requestElement<CookedTextType>(999);
        ASSERT_TRUE(runUntil([&] { return recorder().mAnnounced.size() == 2; }));
        EXPECT_EQ(recorder().mAnnounced[1], (CookedTest::Announcement{"error", 10, 999, L""}));
    });
    EXPECT_TRUE(fs::exists(mCache / "TextStrings.pak"));

    // Second start: the archive has it; nothing is asked.
    recorder().mSent.clear();
    recorder().mAnnounced.clear();
    session([&] {
        LibCategoryRegistry::requestElement<CookedTextType>(1);
        ARVEventManager::GetInstance().BroadCastEvents();
        EXPECT_EQ(recorder().mAnnounced, std::vector<CookedTest::Announcement>{welcome});
        EXPECT_FALSE(sentElementRequest(recorder()));
        // Every server category asked for its version; the texts with the stored one.
        EXPECT_EQ(recorder().mSent.size(), 19u);
        EXPECT_NE(std::find(recorder().mSent.begin(), recorder().mSent.end(), CookedTest::SentRequest{"version", 10, 1}),
                  recorder().mSent.end());
    });

    // The server raises the text category's version: the stored text goes.
    const std::string bump = std::string(ARV_LOCALSERVER_PROGRAM) + " --cooked '" + mCooked.string() +
                             "' --bump-cooked-version 10 > /dev/null";
    ASSERT_EQ(std::system(bump.c_str()), 0);
    recorder().mSent.clear();
    recorder().mAnnounced.clear();
    session([&] {
        EXPECT_EQ(texts().getVersion(), 2);
        EXPECT_EQ(texts().GetElement(1).get(), nullptr);
        LibCategoryRegistry::requestElement<CookedTextType>(1);
        ASSERT_TRUE(runUntil([&] { return !recorder().mAnnounced.empty(); }));
        EXPECT_EQ(recorder().mAnnounced, std::vector<CookedTest::Announcement>{welcome});
        EXPECT_TRUE(sentElementRequest(recorder()));
    });
}
