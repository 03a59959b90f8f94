#include "player/appearance/CompositeAndWait.h"

#include "events/ARVEventQueue.h"
#include "platform/os/OSTime.h"
#include "player/appearance/BodyVisualizationManager.h"
#include "player/appearance/CompositingProcess.h"

namespace
{
    struct Finished final : ICompositingProcessContinuation
    {
        void onCompositingFinished() override { done = true; }
        bool done = false;
    };
}

USkeletalMesh* CompositeAndWait(const std::wstring& aBodySetName, const std::set<std::wstring>& aComponentNames,
                                const AppearanceTint& aTints, std::wstring& aError,
                                DRX::RefCountedObj<EntityAppearanceLog> aLog, ComponentAppearanceProxy* aProxy)
{
    Finished finished;
    CompositingProcess process(aBodySetName, &finished, aComponentNames, aTints);
    process.setLog(std::move(aLog));
    process.start();
    while (!finished.done)
    {
        OS::SleepMilliseconds(1);
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
    }
    aError = process.error();
    if (!aError.empty())
        return nullptr;
    if (aProxy != nullptr)
        for (FBodyVisualization* visualization : process.keptVisualizations())
            BodyVisualizationManager::GetInstance().visualize(*visualization, *aProxy);
    return process.mesh();
}
