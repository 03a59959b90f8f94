/*
 * Flips the cover-node bit in the caller's show flags and carries the result to the actors and
 * components of the world.
 */
#include "editor/spec/CoverShowFlag.h"

#include "platform/engine/UnWorld.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecCoverNode.h"

void SetCoverNodesHidden(UWorld& aWorld, bool aHidden)
{
    for (FActorIterator it(aWorld); it; ++it)
    {
        if (it->IsA(AARVSpecCoverNode::StaticClass()))
            it->SetHidden(aHidden);
        // Not an else branch: a spec cover node's own components are set as well.
        for (UActorComponent* component : it->Components)
            if (component != nullptr && component->IsA(UARVCoverNodeComponent::StaticClass()))
                static_cast<UARVCoverNodeComponent*>(component)->SetHiddenEditor(aHidden);
    }
}

void OnToggleCoverNodeShowFlag(std::uint64_t& aShowFlags, UWorld& aWorld)
{
    aShowFlags ^= SHOW_CoverNodes;
    SetCoverNodesHidden(aWorld, (aShowFlags & SHOW_CoverNodes) == 0);
}
