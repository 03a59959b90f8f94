#include "entities/PlainPawnAppearance.h"

#include "entities/BaseAppearanceJob.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "events/WorldEvents.h"

namespace
{
    class PlainPawnJob final : public BaseAppearanceJob
    {
    public:
        using BaseAppearanceJob::BaseAppearanceJob;

        void run() override
        {
            GameEntityBase* entity = EntityManager::FindEntity(mEntityId, true);
            if (entity == nullptr || entity->getOrCreatePawn() == nullptr)
                mError = L"no entity or no level to stand in";
            const Event_AppearanceJob_Completed completed;
            EmitImmediateForEntity(completed, mEntityId);
        }
    };

    AppearanceBackend::JobRef MakeJob(std::int32_t aEntityId)
    {
        return AppearanceBackend::JobRef(new PlainPawnJob(aEntityId));
    }
}

AppearanceBackend::JobRef PlainPawnAppearance::createStaticMeshJob(const std::wstring&, std::int32_t aEntityId,
                                                                   const std::wstring&, const ComponentSet&)
{
    return MakeJob(aEntityId);
}

AppearanceBackend::JobRef PlainPawnAppearance::createMissingAssetJob(std::int32_t aEntityId)
{
    return MakeJob(aEntityId);
}

AppearanceBackend::JobRef PlainPawnAppearance::createCompositedJob(const AppearanceTint&, std::int32_t aEntityId,
                                                                   const std::wstring&, const ComponentSet&)
{
    return MakeJob(aEntityId);
}

void PlainPawnAppearance::logJobCompleted(std::int32_t, const BaseAppearanceJob*, std::int64_t) {}
