/*
 * Runs one group's painting in two stages kept apart by mWaitingForFence: polling runs that only
 * look at the fence, then one run that paints. A failed paint ends as text in the shared error
 * string, which the run reads when it finishes.
 */
#include "player/appearance/CompositeMaterialTask.h"

#include "platform/engine/Core.h"
#include "player/appearance/ARVMaterialCompositor.h"
#include "player/appearance/AppearanceTimers.h"
#include "player/appearance/CompositorAllocator.h"
#include "player/appearance/CompositorError.h"

CompositeMaterialTask::CompositeMaterialTask(std::shared_ptr<std::wstring> aError,
                                             const std::vector<FTextureAtlas>* aAtlases,
                                             UMaterialInstanceConstant* aDestination, UMaterialInstanceConstant* aParent)
    : mError(std::move(aError)), mCompositor(new ARVMaterialCompositor(aDestination, aParent, aAtlases))
{
}

CompositeMaterialTask::~CompositeMaterialTask()
{
    CompositorAllocator::releaseMaterialCompositor(mCompositor);
}

void CompositeMaterialTask::execute()
{
    checkMsg(mTimerData != nullptr, "mTimerData != NULL");
    if (mTimerData == nullptr)
        return;
    ScopedAtomicCycleTimer timer(*mTimerData);
    if (mWaitingForFence)
    {
        if (mFence.IsComplete())
            mWaitingForFence = false;
        // Runs again once this run returns, behind what else is waiting.
        setRefCount(1);
        // With the count at 1, the end of this run takes it to 0, so the task is scheduled again
        // at once instead of waiting for children.
        recycleAsSafeContinuation(true);
        return;
    }
    try
    {
        if (!mCompositor->compose())
            *mError = L"Failed to composite material - unknown error";
    }
    catch (const compositor_error& error)
    {
        *mError = error.message();
    }
}
