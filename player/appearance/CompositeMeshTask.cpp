/*
 * Merges the run's meshes once and is then deleted, without recycling itself. The deletion takes
 * one count off the parent event task, which is how the run learns that the merge is over.
 */
#include "player/appearance/CompositeMeshTask.h"

#include "platform/engine/Core.h"
#include "player/appearance/ARVMeshCompositor.h"
#include "player/appearance/AppearanceTimers.h"
#include "player/appearance/CompositorAllocator.h"
#include "player/appearance/CompositorError.h"

CompositeMeshTask::CompositeMeshTask(USkeletalMesh* aReference, USkeletalMesh* aDestination,
                                     std::shared_ptr<std::wstring> aError)
    : mError(std::move(aError)), mCompositor(new ARVMeshCompositor(aDestination, aReference))
{
}

CompositeMeshTask::~CompositeMeshTask()
{
    CompositorAllocator::releaseMeshCompositor(mCompositor);
}

void CompositeMeshTask::execute()
{
    checkMsg(mTimerData != nullptr, "mTimerData != NULL");
    if (mTimerData == nullptr)
        return;
    ScopedAtomicCycleTimer timer(*mTimerData);
    try
    {
        // Both a false result and a compositor_error end in the shared text, which
        // CompositingProcess::finish tests first.
        if (!mCompositor->compose())
            *mError = L"Failed to composite mesh - unknown error";
    }
    catch (const compositor_error& error)
    {
        *mError = error.message();
    }
}
