/*
 * Runs a CompositingProcess within one blocking call: it starts the process, then sleeps and
 * delivers events in turn until the continuation reports the finish or time runs out. Success
 * returns the mesh and sets aBodySet; failure returns null with aError.
 */
#include "player/appearance/CompositeAndWait.h"

#include "events/ARVEventManager.h"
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
                                const AppearanceTint& aTints, std::wstring& aError, UBodySet*& aBodySet,
                                DRX::RefCountedObj<EntityAppearanceLog> aLog, ComponentAppearanceProxy* aProxy,
                                std::chrono::milliseconds aTimeout)
{
    aBodySet = nullptr;
    // Declared before process, which gets its address, so that it is destroyed after it.
    Finished finished;
    CompositingProcess process(aBodySetName, &finished, aComponentNames, aTints);
    process.setLog(std::move(aLog));
    process.start();
    const auto deadline = std::chrono::steady_clock::now() + aTimeout;
    // Not entered if start already finished the work; otherwise a timeout of zero gives up at the
    // first check.
    while (!finished.done)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // Its tasks may still run: they end quietly on the cancelled run.
            process.cancel();
            aError = L"Composition of body set '" + aBodySetName + L"' did not finish in " +
                     std::to_wstring(aTimeout.count()) + L" ms";
            return nullptr;
        }
        OS::SleepMilliseconds(1);
        // The wait holds this thread, so the loop has to deliver events itself.
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
        ARVEventManager::GetInstance().BroadCastEvents();
    }
    aError = process.error();
    if (!aError.empty())
        return nullptr;
    // May throw compositor_error; aBodySet is then still null.
    if (aProxy != nullptr)
        for (FBodyVisualization* visualization : process.keptVisualizations())
            BodyVisualizationManager::GetInstance().visualize(*visualization, *aProxy);
    aBodySet = process.getBodySet();
    return process.mesh();
}
