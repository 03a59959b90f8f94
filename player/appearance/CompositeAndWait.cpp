#include "player/appearance/CompositeAndWait.h"

#include "events/ARVEventQueue.h"
#include "platform/os/OSTime.h"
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
                                DRX::RefCountedObj<EntityAppearanceLog> aLog)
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
    return aError.empty() ? process.mesh() : nullptr;
}
