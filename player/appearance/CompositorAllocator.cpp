/*
 * Carries the deletion of compositors over to the game thread. A release call wraps the pointer in
 * a new event and posts it, and the handler connected for that event type deletes the compositor.
 * The handlers must therefore be connected before a posted event is delivered.
 */
#include "player/appearance/CompositorAllocator.h"

#include "common/MainGameThread.h"
#include "events/ARVEventQueue.h"
#include "platform/engine/Core.h"
#include "player/appearance/ARVMaterialCompositor.h"
#include "player/appearance/ARVMeshCompositor.h"

void CompositorAllocator::releaseMeshCompositor(ARVMeshCompositor* aCompositor)
{
    ARVEventQueue::Post(new Event_Free_MeshCompositor{aCompositor}, ARVEventQueue::GetQueue());
}

void CompositorAllocator::releaseMaterialCompositor(ARVMaterialCompositor* aCompositor)
{
    ARVEventQueue::Post(new Event_Free_MaterialCompositor{aCompositor}, ARVEventQueue::GetQueue());
}

void CompositorAllocator::onFreeMeshCompositor(const Event_Free_MeshCompositor* aEvent, void*, void*)
{
    checkMsg(IsInMainGameThread(), "IsInMainGameThread()");
    // Off the game thread the delete is skipped even if the check above lets execution go on.
    if (aEvent != nullptr && IsInMainGameThread())
        delete aEvent->mCompositor;
}

void CompositorAllocator::onFreeMaterialCompositor(const Event_Free_MaterialCompositor* aEvent, void*, void*)
{
    checkMsg(IsInMainGameThread(), "IsInMainGameThread()");
    if (aEvent != nullptr && IsInMainGameThread())
        delete aEvent->mCompositor;
}

void CompositorAllocator::connectFreeCallbacks()
{
    // The initialiser of a static local runs once, even with concurrent callers, so neither
    // handler is connected twice here.
    static const bool connected = [] {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Connect(&CompositorAllocator::onFreeMaterialCompositor, static_cast<void*>(nullptr));
        hub.Connect(&CompositorAllocator::onFreeMeshCompositor, static_cast<void*>(nullptr));
        return true;
    }();
    (void)connected;
}
