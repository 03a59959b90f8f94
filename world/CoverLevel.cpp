// Reading a level's cover nodes into the cover space.
#include "entities/BWCoordinates.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverSpace.h"

#include <numbers>

namespace
{
    // 65536 units make a full turn, so a yaw of 16384 becomes 90 degrees and, through the next
    // constant, about 1.571 radians.
    constexpr float DegreesPerRotationUnit = 360.0f / 65536.0f;
    constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

    // Gives null for an actor without its component; addNode drops a null node, so the caller
    // needs no test.
    std::unique_ptr<DRX::CoverNode> SpecNode(const AARVSpecCoverNode& aActor)
    {
        const UARVCoverNodeComponent* component = aActor.CoverNodeComponent;
        if (component == nullptr)
            return nullptr;
        const float yaw = static_cast<float>(aActor.Rotation.Yaw) * DegreesPerRotationUnit * RadiansPerDegree;
        return std::make_unique<DRX::CoverNode>(UnrealToBWPosition(aActor.Location, &aActor), yaw,
                                                component->CoverWidth, component->CoverHeight);
    }

    std::unique_ptr<DRX::CoverNode> ComponentNode(const AActor& aActor, const UARVCoverNodeComponent& aComponent)
    {
        // A relative translation is added to the actor's location along the world axes, not turned
        // by the actor's yaw; an absolute one is already the position.
        FVector position = UnrealToBWPosition(aComponent.Translation);
        if (!aComponent.bAbsoluteTranslation)
            position += UnrealToBWPosition(aActor.Location, &aActor);
        // Yaws are summed in degrees and converted once: 8192 on the component plus 8192 on the
        // actor give 90 degrees.
        float degrees = static_cast<float>(aComponent.Rotation.Yaw) * DegreesPerRotationUnit;
        if (!aComponent.bAbsoluteRotation)
            degrees += static_cast<float>(aActor.Rotation.Yaw) * DegreesPerRotationUnit;
        return std::make_unique<DRX::CoverNode>(position, degrees * RadiansPerDegree, aComponent.CoverWidth,
                                                aComponent.CoverHeight);
    }
}

bool addLevelCover(ULevel& aLevel)
{
    CoverSpace& space = CoverSpace::GetInstance().getSpace();
    const std::int32_t chunk = aLevel.GetIndex();
    // Asked before buildChunk, which replaces the old tree and would change the answer.
    const bool hadTree = space.hasTree(chunk);
    for (AActor* actor : aLevel.GetActors())
    {
        if (actor == nullptr)
            continue;
        if (actor->IsA(AARVSpecCoverNode::StaticClass()))
            space.addNode(chunk, SpecNode(*static_cast<const AARVSpecCoverNode*>(actor)));
        else if (actor->IsA(AStaticMeshActor::StaticClass()))
            for (const UActorComponent* component : actor->Components)
                if (component != nullptr && component->IsA(UARVCoverNodeComponent::StaticClass()))
                    space.addNode(chunk,
                                  ComponentNode(*actor, *static_cast<const UARVCoverNodeComponent*>(component)));
    }
    // Runs even when no cover was found: the build then just drops the old tree, so a level read
    // again keeps no stale nodes.
    space.buildChunk(chunk, CoverSpaceParams::Defaults());
    return hadTree;
}
