// The engine's further animation nodes: blend by speed, scale play rate,
// per-bone blend, aim offset, and the sequence players that blend several
// animations (by weight, or by a two-value aim). The game's nodes derive
// from them. Main thread only.
#pragma once

#include "platform/engine/UnAnimNode.h"

#include <array>
#include <cstdint>
#include <vector>

class AActor;

// The owner's acceleration: a pawn's, zero for other actors (or none).
FVector appGetOwnerAcceleration(const AActor* aOwner);

// One child per speed band: child i while Constraints[i] <= speed <
// Constraints[i + 1] (the last band is open upward; below the first edge:
// child 0). Going up blends over BlendUpTime, going down over BlendDownTime.
class UAnimNodeBlendBySpeed : public UAnimNodeBlendList
{
    DECLARE_CLASS(UAnimNodeBlendBySpeed, UAnimNodeBlendList, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Engine units per second, ascending.
    std::vector<float> Constraints;
    float BlendUpTime = 0.1f;
    float BlendDownTime = 0.1f;
    // Measure the acceleration instead of the velocity.
    bool bUseAcceleration = false;
    // The speed of the last tick.
    float Speed = 0.0f;

    // The speed that picks the child: the owner's speed (or acceleration).
    virtual float CalcSpeed() const;
    // The band of aSpeed.
    std::int32_t GetBandIndex(float aSpeed) const;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// One child, ticked with its delta time scaled by GetScaleValue().
class UAnimNodeScalePlayRate : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimNodeScalePlayRate, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    float ScaleByValue = 1.0f;

    virtual float GetScaleValue() const { return ScaleByValue; }
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// A two-child blend whose second child counts only for the bones at and
// below the branch start bones (per-bone weight times Child2Weight).
class UAnimNodeBlendPerBone : public UAnimNodeBlend
{
    DECLARE_CLASS(UAnimNodeBlendPerBone, UAnimNodeBlend, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::vector<FName> BranchStartBoneName;
    // Per bone of the mesh: the second child's weight (built by BuildWeightList).
    std::vector<float> Child2PerBoneWeight;
    // Bones the blend would mix in component space (kept for the game's
    // additive node; this stand-in mixes every bone locally).
    std::vector<std::int32_t> LocalToCompReqBones;
    bool bForceLocalSpaceBlend = false;

    // Rebuilds the per-bone weights from the branch bones.
    virtual void BuildWeightList();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;

private:
    mutable std::vector<FBoneAtom> mSecondAtoms;
};

// One bone the aim offset turns: by AimX * MaxYaw about the vertical axis
// and AimY * MaxPitch about the sideways one (rotation units).
struct FAimOffsetBone
{
    FName BoneName;
    float MaxYaw = 0.0f;
    float MaxPitch = 0.0f;
    std::int32_t BoneIndex = -1;
};

// One child; the bones of its profile are turned toward the aim (-1 ... 1
// each way) on top of the child's pose.
class UAnimNodeAimOffset : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimNodeAimOffset, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    float AimX = 0.0f;
    float AimY = 0.0f;
    std::vector<FAimOffsetBone> Profile;

    // Changes the aim before it is used (the base does nothing).
    virtual void AdjustAim(float& aX, float& aY) const
    {
        static_cast<void>(aX);
        static_cast<void>(aY);
    }
    // Resolves the profile's bones on the component's mesh.
    void UpdateProfileBones();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

struct FBlendAnimInfo
{
    FName AnimName;
    float Weight = 0.0f;
    UAnimSequence* AnimSeq = nullptr;
};

// A sequence player that poses from a weighted list of animations sampled at
// its own time; its own animation is the first of the list that resolves.
class UAnimNodeSequenceBlendBase : public UAnimNodeSequence
{
    DECLARE_CLASS(UAnimNodeSequenceBlendBase, UAnimNodeSequence, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::vector<FBlendAnimInfo> Anims;

    // Resolves every entry of Anims and sets the first that resolves.
    void UpdateAnimNames();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    mutable std::vector<FBoneAtom> mAnimAtoms;
    mutable std::vector<FTrackMap> mMaps;
};

// Nine aim animations (left / centre / right by up / centre / down) blended
// by the aim (x: -1 left ... 1 right, y: -1 down ... 1 up).
class UAnimNodeSequenceBlendByAim : public UAnimNodeSequenceBlendBase
{
    DECLARE_CLASS(UAnimNodeSequenceBlendByAim, UAnimNodeSequenceBlendBase, CLASS_Intrinsic | CLASS_Transient,
                  Engine)

    float AimX = 0.0f;
    float AimY = 0.0f;
    // LU, LC, LD, CU, CC, CD, RU, RC, RD.
    std::array<FName, 9> AimAnimNames;

    // The aim the weights come from.
    virtual void GetAim(float& aX, float& aY) const
    {
        aX = AimX;
        aY = AimY;
    }
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;

protected:
    void BuildAnimList();
};

void appRegisterAnimClassesEx();
