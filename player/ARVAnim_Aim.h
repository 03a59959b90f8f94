// Aiming: the upper body and head turn toward the pawn's aim target (the
// watched or targeted pawn, or a point on the ground). One computation turns
// the target into two aim values in [-1, 1], cached on the pawn once per
// tick of its mesh; the aim offset, the nine-way aim blend, the aiming list
// and the playback switch read it. The turn-in-place offset is allowed for:
// while the feet lag behind, the body does not yet face the pawn's yaw.
#pragma once

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNodeEx.h"
#include "platform/engine/UnWorldRenderer.h"
#include "player/ARVAnim_BlendList.h"
#include "player/ARVAnim_Choosers.h"

class UARVAnim_TurnInPlace;
struct FWorldLine;

// The aim's debug display on a pawn (an aiming node's bDrawAimDebug): the
// cone's edges, the body's facing and the line to the target, in world
// units, replaced at each computation. Added to the pawn on first use.
class UARVAimDebugComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UARVAimDebugComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::vector<FWorldLine> Lines;

    // The pawn's display, made and attached when it has none.
    static UARVAimDebugComponent* Of(AARVGamePawn& aPawn);
    void GetDynamicLines(std::vector<FWorldLine>& aLines) const override;
};

// Fills the pawn's aim cache (once per value of its mesh's tick counter) and
// gives back (aim X, aim Y); without an aim target the cache stays as it was.
void ComputePawnAim(const UARVAnim_TurnInPlace* aTurnNode, AARVGamePawn& aPawn, float aMaxAngleDegrees, bool aDraw,
                    float& aOutX, float& aOutY);
// The location aimed at; false when the pawn aims at nothing.
bool GetAimTargetLocation(const AARVGamePawn& aPawn, FVector& aOutLocation);
// A watched pawn other than the pawn itself, or a ground-target aim.
bool HasAimTarget(const AARVGamePawn& aPawn);

class UARVAnim_AimOffset : public UAnimNodeAimOffset
{
    DECLARE_CLASS(UARVAnim_AimOffset, UAnimNodeAimOffset, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    float TargetAimX = 0.0f;
    float TargetAimY = 0.0f;
    // Approach rate per second.
    float AimSpeed = 10.0f;
    // Written by the turn-in-place node.
    float TurnAimOffset = 0.0f;
    UARVAnim_TurnInPlace* TurnNode = nullptr;
    bool bAddTurnOffset = true;
    bool bDrawAimDebug = false;
    bool bAimAtTarget = true;
    AARVGamePawn* Pawn = nullptr;
    // Degrees that a full aim value stands for.
    float MaxAimAngle = 90.0f;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void AdjustAim(float& aX, float& aY) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

class UARVAnim_BlendByAim : public UAnimNodeSequenceBlendByAim
{
    DECLARE_CLASS(UARVAnim_BlendByAim, UAnimNodeSequenceBlendByAim, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    float TargetAimX = 0.0f;
    float TargetAimY = 0.0f;
    float AimSpeed = 10.0f;
    bool bAddTurnOffset = true;
    // Every aim animation resolved (computed).
    bool bAimAnimsValid = false;
    bool bDrawAimDebug = false;
    bool bAimAtTarget = true;
    float TurnAimOffset = 0.0f;
    AARVGamePawn* Pawn = nullptr;
    float MaxAimAngle = 90.0f;
    UARVAnim_TurnInPlace* TurnNode = nullptr;

    virtual void CheckAnims();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void GetAim(float& aX, float& aY) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// Child 0 not aiming, child 1 aiming.
class UARVAnim_BlendbyAiming : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_BlendbyAiming, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    float MaxAimAngle = 90.0f;
    bool bAimAnimsValid = true;
    AARVGamePawn* Pawn = nullptr;
    UARVAnim_TurnInPlace* TurnNode = nullptr;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// A mask chooser whose masks go to full while the pawn aims.
class UARVAnim_AimPlaybackSwitch : public UARVAnim_MaskChooser
{
    DECLARE_CLASS(UARVAnim_AimPlaybackSwitch, UARVAnim_MaskChooser, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    AARVGamePawn* Pawn = nullptr;
    UARVAnim_TurnInPlace* TurnNode = nullptr;
    bool bAimAnimsValid = true;
    float MaxAimAngle = 90.0f;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};
