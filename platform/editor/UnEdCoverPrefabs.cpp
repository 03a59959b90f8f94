// The editor engine's cover-node prefab entry points; the prefabs themselves
// are the game's (SetCoverNodePrefabApplier).
#include "platform/editor/UnEdEngine.h"

#include "platform/editor/UnSelection.h"
#include "platform/engine/UnStaticMeshActor.h"

namespace
{
    UUnrealEdEngine::FCoverNodePrefabApplier& Applier()
    {
        static UUnrealEdEngine::FCoverNodePrefabApplier applier = nullptr;
        return applier;
    }
}

void UUnrealEdEngine::SetCoverNodePrefabApplier(FCoverNodePrefabApplier aApplier)
{
    Applier() = aApplier;
}

void UUnrealEdEngine::ApplyCoverNodePrefabToSelection(std::int32_t aPrefab)
{
    // A copy: applying re-attaches components, which may touch the selection.
    const std::vector<AStaticMeshActor*> meshes = GetSelectedActors().GetSelectedOf<AStaticMeshActor>();
    for (AStaticMeshActor* mesh : meshes)
        ApplyCoverNodePrefab(*mesh, aPrefab);
}

void UUnrealEdEngine::ApplyCoverNodePrefab(AActor& aActor, std::int32_t aPrefab)
{
    if (Applier() != nullptr)
        Applier()(*this, aActor, aPrefab);
}
