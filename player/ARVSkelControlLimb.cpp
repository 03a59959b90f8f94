/*
 * Reads the end bone and its parent from the pose in SpaceBases, derives the joint target from
 * them and leaves the solving to the base class.
 */
#include "player/ARVSkelControlLimb.h"

#include "platform/engine/UnActorComponent.h"

void UARVSkelControlLimb::CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                                     std::vector<FMatrix>& aOut)
{
    checkMsg(aBoneIndex != 0, "BoneIndex != 0");
    const USkeletalMesh* mesh = aComponent != nullptr ? aComponent->SkeletalMesh : nullptr;
    if (aBoneIndex <= 0 || mesh == nullptr || static_cast<std::size_t>(aBoneIndex) >= mesh->RefSkeleton.size() ||
        static_cast<std::size_t>(aBoneIndex) >= aComponent->SpaceBases.size())
        return;
    const std::int32_t middle = mesh->RefSkeleton[static_cast<std::size_t>(aBoneIndex)].ParentIndex;
    checkMsg(middle != 0, "LowerLimbIndex != 0");
    if (middle <= 0)
        return;
    const FVector end = aComponent->SpaceBases[static_cast<std::size_t>(aBoneIndex)].GetOrigin();
    const FVector joint = aComponent->SpaceBases[static_cast<std::size_t>(middle)].GetOrigin();
    const FVector along = joint - end;
    const FVector direction = along.SizeSquared() < 1e-8f ? FVector() : along * (1.0f / along.Size());
    // Set before the base call, which solves with it. An end at (0, 0, 0) and a joint at (0, 0,
    // 30) give (0, 0, 130); bones that coincide give a zero direction, so the target is the joint
    // itself.
    JointTargetLocation = joint + direction * JointTargetDistance;
    Super::CalculateNewBoneTransforms(aBoneIndex, aComponent, aOut);
}
