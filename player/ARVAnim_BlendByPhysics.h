// Blends on the pawn's physics: its mode (with a delay before the falling
// child), the phases of a fall or jump, and the play rate of a cycle that
// matches the owner's speed.
#pragma once

#include "platform/engine/UnAnimNodeEx.h"
#include "player/ARVAnim_BlendList.h"

class UARVAnim_BlendByPhysics : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendByPhysics, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    static constexpr std::size_t PhysicsModes = 12;

    std::int32_t LastPhysics = -1;
    // Seconds a switch to child 1 waits.
    float FallDelay = 0.0f;
    std::int32_t PendingChild = 0;
    float PendingDelay = 0.0f;
    // Child per physics mode; a negative entry means child 1.
    std::int32_t PhysicsChild[PhysicsModes] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// Children: "Up", "Down", "PreLand", "Land" (states 0 ... 3; 4 is "None").
class UARVAnim_BlendByFalling : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendByFalling, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    enum : std::uint8_t
    {
        FBT_Up = 0,
        FBT_Down = 1,
        FBT_PreLand = 2,
        FBT_Land = 3,
        FBT_None = 4,
    };

    std::uint8_t FallState = FBT_None;
    float LastFallVelocity = 0.0f;
    // Seconds of look-ahead of the landing trace.
    float PreLandTime = 0.25f;
    // Seconds the vertical velocity stays at or below 0 before "Down".
    float ApexDelay = 0.1f;
    float FallTimer = 0.0f;
    bool bApexTimerStarted = false;

    void SetFallState(std::uint8_t aState);
    // The engine's, then the chosen child's players restart from 0.
    void SetActiveChild(std::int32_t aChildIndex, float aBlendTime) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    float GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex) override;
    void HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue) override;
    FString GetSliderDrawValue(std::int32_t aSliderIndex) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// One child played at the owner's speed times the sequence's length over
// its SpeedReference.
class UARVAnim_ScaleBySpeed : public UAnimNodeScalePlayRate
{
    DECLARE_CLASS(UARVAnim_ScaleBySpeed, UAnimNodeScalePlayRate, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    UAnimSequence* SpeedSequence = nullptr;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    float GetScaleValue() const override;

private:
    void FindSpeedSequence();
};
