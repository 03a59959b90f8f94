// The fixture of the end-to-end tests that run the game's entity manager on
// the local-server fixture's world, with the server call bindings, and an
// appearance backend that keeps no log.
#pragma once

#include "tests/tools/localserver/LocalServerEndToEndFixture.h"

#include "entities/AppearanceBackend.h"
#include "entities/BWClassMap.h"
#include "entities/BaseAppearanceJob.h"
#include "entities/GameEntityManager.h"
#include "events/GameEntitySubject.h"
#include "events/WorldEvents.h"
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

    // The appearance pipeline's part where bodies do not matter: a job
    // gives its entity a pawn.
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

    class PawnBackend final : public QuietAppearanceBackend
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
