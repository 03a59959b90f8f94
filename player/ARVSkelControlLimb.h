// The game's limb solver: keeps an elbow or knee bending the way it already
// bends by placing the joint target beyond the middle joint, on the line
// from the end bone through it, before the engine solves the limb.
#pragma once

#include "platform/engine/UnSkelControl.h"

class UARVSkelControlLimb : public USkelControlLimb
{
    DECLARE_CLASS(UARVSkelControlLimb, USkelControlLimb, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Engine units the joint target lies beyond the middle joint.
    static constexpr float JointTargetDistance = 100.0f;

    void CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                    std::vector<FMatrix>& aOut) override;
};
