// Blends on the being's gameplay state: standing or crouched (with one-shot
// transitions between them), transitions between the pawn's animation
// selectors, the weapon stance and the height of the cover the being is at.
#pragma once

#include "player/ARVAnim_BlendList.h"

#include <array>

// Child 0 standing, child 1 crouched.
class UARVAnim_BlendByPosture : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendByPosture, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// Child 0 steady, 1 the transition to crouched, 2 the one to standing.
class UARVAnim_TransitionByPosture : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_TransitionByPosture, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    bool bWasCrouched = false;
    bool bTransitionPlaying = false;

    void StartTransition(std::int32_t aChildIndex);
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// A row of transition animations: from one selector pattern to another (a
// value 0 matches any).
struct FStanceTransition
{
    std::array<std::uint8_t, 4> FromStance{};
    std::array<std::uint8_t, 4> ToStance{};
    std::vector<FName> Anims;
};

// Plays a row's animations one after another when the pawn's three
// selectors change (at the anim-sets-changed notification).
class UARVAnim_TransitionByStance : public UAnimNodeSequence
{
    DECLARE_CLASS(UARVAnim_TransitionByStance, UAnimNodeSequence, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::array<std::uint8_t, 4> LastStance{};
    std::int32_t CurrentRow = -1;
    std::int32_t RowAnimIndex = 0;
    AARVGamePawn* Pawn = nullptr;
    std::vector<FStanceTransition> StanceTransitions;

    // The first row from aFrom to aTo, -1 without one.
    std::int32_t FindRow(const std::array<std::uint8_t, 4>& aFrom, const std::array<std::uint8_t, 4>& aTo) const;
    void PlayNextAnim();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// Children: 0 other stances, 1 stance 2, 2 stance 1, 3 stance 3 in range,
// 4 stance 3 otherwise.
class UARVAnim_BlendByWeapon : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendByWeapon, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    AARVGamePawn* Pawn = nullptr;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// Child 0 no cover, child h + 1 for cover of height h.
class UARVAnim_BlendByCover : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendByCover, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    AARVGamePawn* Pawn = nullptr;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};
