// Movement blends: moving or still, speed over the ground, and the
// four-way directional blend that turns its direction at a limited rate.
#pragma once

#include "platform/engine/UnAnimNodeEx.h"
#include "player/ARVAnim_BlendList.h"

// Child 0 still, child 1 moving (turning on the spot counts as moving).
class UARVAnim_BlendByMotion : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendByMotion, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::int32_t LastYaw = 0;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// The engine's speed bands on the horizontal speed only.
class UARVAnim_BlendBySpeed2D : public UAnimNodeBlendBySpeed
{
    DECLARE_CLASS(UARVAnim_BlendBySpeed2D, UAnimNodeBlendBySpeed, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    float CalcSpeed() const override;
};

// Children: 0 forward, 1 backward, 2 the side of positive Direction, 3 the
// other side.
class UARVAnim_BlendByDirection : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UARVAnim_BlendByDirection, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    bool bSwapSidesBackward = false;
    // Radians in [-pi, pi], relative to the facing.
    float Direction = 0.0f;
    // Degrees either side of 90 in which a side change is seen.
    float SideSnapAngle = 20.0f;
    // Per second.
    float WeightBlendSpeed = 10.0f;
    // Degrees per second during a side change.
    float DirectionTurnRate = 360.0f;
    float SettledDirection = 0.0f;
    bool bWeightsInitialised = false;

    void OnBecomeRelevant() override { bWeightsInitialised = false; }
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    std::int32_t GetNumSliders() const override { return 1; }
    float GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex) override;
    void HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue) override;
    FString GetSliderDrawValue(std::int32_t aSliderIndex) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};
