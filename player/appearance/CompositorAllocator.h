// Compositors hold engine objects and hub connections, so they are deleted
// on the game thread only: a task that lets go of its compositor on a worker
// posts a release event through the cross-thread queue, and the handler
// deletes the compositor when the game thread drains it. On the game thread
// the event is delivered, and the compositor deleted, at once.
#pragma once

class ARVMaterialCompositor;
class ARVMeshCompositor;

class CompositorAllocator
{
public:
    struct Event_Free_MeshCompositor
    {
        ARVMeshCompositor* mCompositor = nullptr;
    };
    struct Event_Free_MaterialCompositor
    {
        ARVMaterialCompositor* mCompositor = nullptr;
    };

    // Any thread; the compositor is the event's from the call.
    static void releaseMeshCompositor(ARVMeshCompositor* aCompositor);
    static void releaseMaterialCompositor(ARVMaterialCompositor* aCompositor);

    // The handlers: game thread only (fatal check "IsInMainGameThread()").
    static void onFreeMeshCompositor(const Event_Free_MeshCompositor* aEvent, void* aSubject, void* aUser);
    static void onFreeMaterialCompositor(const Event_Free_MaterialCompositor* aEvent, void* aSubject, void* aUser);

    // Connects both handlers to the hub, without subject, for the life of
    // the process (the start-up step after the engine's initialisation).
    // Connecting again changes nothing.
    static void connectFreeCallbacks();
};
