// Turning in place: while the pawn yaws without walking, the feet stay
// planted and the body lags behind by YawOffset until a turning step from
// the table plays; the rotator turns the root back by that offset and the
// offset is handed to the aiming nodes, so the upper body keeps aiming.
#pragma once

#include "platform/engine/UnAnimNode.h"

#include <cstdint>
#include <vector>

class APawn;
class UARVAnim_AimOffset;
class UARVAnim_BlendByAim;

struct FTurnInPlaceAnim
{
    FName TurnName;
    FName AnimName;
};

// A player of the turning steps: maps the turn's name to its own animation.
class UARVAnim_TurnInPlace_Player : public UAnimNodeSequence
{
    DECLARE_CLASS(UARVAnim_TurnInPlace_Player, UAnimNodeSequence, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::vector<FTurnInPlaceAnim> TurnAnims;

    // Sets the animation of aTurnName (when it has one) and plays it once.
    void PlayTurn(const FName& aTurnName);
    void DescribeProperties(FAnimPropertyList& aList) override;
};

struct FTurnInfo
{
    // Rotation units; the sign is the direction.
    float Angle = 0.0f;
    FName TurnName;
};

// Child 0 the normal pose, child 1 the branch of the turn players.
class UARVAnim_TurnInPlace : public UAnimNodeBlend
{
    DECLARE_CLASS(UARVAnim_TurnInPlace, UAnimNodeBlend, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    bool bHaveLastYaw = false;
    std::int32_t LastYaw = 0;
    // Rotation units per second, of the current tick.
    float YawRate = 0.0f;
    // Rotation units the body lags behind the pawn's yaw.
    std::int32_t YawOffset = 0;
    bool bHoldWhileTurning = false;
    bool bTurning = false;
    bool bTurnInPlaceEnabled = true;
    mutable float TurnAim = 0.0f;
    APawn* Pawn = nullptr;
    std::vector<UARVAnim_AimOffset*> AimOffsetNodes;
    std::vector<UARVAnim_BlendByAim*> BlendByAimNodes;
    std::vector<FTurnInfo> Turns;
    // Seconds of the cross-fade between the children.
    float TurnBlendTime = 0.2f;
    std::int32_t CurrentTurn = -1;
    // Rotation units a turn's angle may be missed by.
    float TurnTolerance = 0.0f;
    std::vector<UARVAnim_TurnInPlace_Player*> TurnPlayers;

    // The pawn was placed or teleported: no offset, back on child 0 at once.
    void ResetTurn();
    // The index into Turns of the turn to start now, or -1.
    std::int32_t PickTurn() const;
    // The first turn player with an animation, or null.
    UARVAnim_TurnInPlace_Player* TurnPlayerInUse() const;
    // Writes aValue into the turn offset of every aiming node.
    void PushTurnAim(float aValue) const;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    bool CanBlendOut() const override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    std::int32_t GetNumSliders() const override { return 1; }
    float GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex) override;
    void HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue) override;
    FString GetSliderDrawValue(std::int32_t aSliderIndex) override;
    void DescribeProperties(FAnimPropertyList& aList) override;

private:
    float AngleOf(std::int32_t aTurn) const;
    void PlayTurnOnPlayers(std::int32_t aTurn);
    void BackToChildZero();
};

// One child; turns the root bone back by the turn node's offset.
class UARVAnim_TurnInPlace_Rotator : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UARVAnim_TurnInPlace_Rotator, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    UARVAnim_TurnInPlace* TurnNode = nullptr;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
};
