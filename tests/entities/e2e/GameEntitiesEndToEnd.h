// The fixture of the end-to-end tests that run the game's entity manager on
// the local-server fixture's world, with the server call bindings, and an
// appearance backend that keeps no log.
#pragma once

#include "tests/tools/localserver/LocalServerEndToEndFixture.h"

#include "entities/AppearanceBackend.h"
#include "entities/BWClassMap.h"
#include "entities/BaseAppearanceJob.h"
#include "entities/GameEntityManager.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/engine/UnLevel.h"

namespace EndToEnd
{
    // An appearance backend's log, switched off: a test's backend only makes jobs.
    class QuietAppearanceBackend : public AppearanceBackend
    {
    public:
        bool isLogEnabled() const override { return false; }
        void writeLog(const std::wstring&) override {}
        void logJobCompleted(std::int32_t, const BaseAppearanceJob*, std::int64_t) override {}
    };

    // No appearance: the test needs no pawns.
    class NoAppearanceBackend final : public QuietAppearanceBackend
    {
    public:
        JobRef createStaticMeshJob(const std::wstring&, std::int32_t, const std::wstring&, const ComponentSet&) override
        {
            return {};
        }
        JobRef createMissingAssetJob(std::int32_t) override { return {}; }
        JobRef createCompositedJob(const AppearanceTint&, std::int32_t, const std::wstring&, const ComponentSet&) override
        {
            return {};
        }
    };

    class GameEntitiesEndToEnd : public LocalServerTest
    {
    protected:
        // After LocalServerTest::SetUp: the entity classes, the bindings, and
        // aBackend's appearance jobs, aMaxRunningJobs at a time.
        void startGameEntities(AppearanceBackend& aBackend, std::int32_t aMaxRunningJobs)
        {
            ULevel::GetPersistentLevel(mWorld);
            GameEntityManager& manager = GameEntityManager::GetInstance();
            ASSERT_TRUE(BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res")));
            GameEntityManager::registerEntityClasses();
            RegisterNetworkEvents(mEventTypes, mRegistry);
            manager.setRpcRegistry(&mRegistry);
            manager.createAppearanceManager(aBackend, aMaxRunningJobs);
        }

        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            GameEntityManager::shutdown();
            LocalServerTest::TearDown();
        }

        EventTypeRegistry mEventTypes;
        ARVNetworkManager::RpcRegistry mRegistry{mEventTypes};
    };
}
