// Nodes that work on single bones: per-bone weights on top of the branch
// mask, an additive per-bone blend against a reference pose, moving target
// bones onto source bones, and placing a bone at a socket of an attached
// skeletal mesh (a hand on a weapon grip). They compute component-space
// matrices from the child pose (each bone's local transform times its
// parent's) and turn their results back into local transforms.
#pragma once

#include "platform/engine/UnAnimNodeEx.h"

#include <cstdint>
#include <vector>

class USkeletalMeshSocket;

struct FBoneWeightEntry
{
    FName BoneName;
    float Weight = 0.0f;
};

class UARVAnim_BlendPerBone : public UAnimNodeBlendPerBone
{
    DECLARE_CLASS(UARVAnim_BlendPerBone, UAnimNodeBlendPerBone, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::vector<FBoneWeightEntry> BoneWeights;

    void BuildWeightList() override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// Child 0 the base pose, child 1 the additive pose: child 1 minus the first
// frame of ReferenceAnimName is added to child 0, per bone and weighted; the
// bones of LocalToCompReqBones (unless bForceLocalSpaceBlend) take the
// difference of their rotations in component space, each pose with its own
// chain of parents, so that a turned parent does not turn the addition.
class UARVAnim_AdditiveBlendPerBone : public UARVAnim_BlendPerBone
{
    DECLARE_CLASS(UARVAnim_AdditiveBlendPerBone, UARVAnim_BlendPerBone, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    FName ReferenceAnimName;
    UAnimSequence* ReferenceSequence = nullptr;
    // The reference pose in component space, remade with each pose.
    mutable std::vector<FMatrix> RefSpaceBases;

    void FindReferenceSequence();
    void BuildWeightList() override;
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    mutable std::vector<FBoneAtom> mAdditive;
    mutable std::vector<FBoneAtom> mReference;
    mutable UAnimNodeSequence::FTrackMap mReferenceMap;
    mutable std::vector<FMatrix> mBaseSpace;
    mutable std::vector<FMatrix> mAdditiveSpace;
    mutable std::vector<FMatrix> mResultSpace;
};

struct FIKBonePair
{
    FName SourceBone;
    FName TargetBone;
    std::int32_t SourceIndex = -1;
    std::int32_t TargetIndex = -1;
};

// One child; each pair's target bone moves to the source bone's
// component-space position, keeping its rotation.
class UARVAnim_UpperBodyIK : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UARVAnim_UpperBodyIK, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::vector<FIKBonePair> BonePairs;
    std::vector<std::int32_t> RequiredBones;

    void ResolveBones();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;

private:
    mutable std::vector<FMatrix> mSpaceBases;
};

// One child; AttachBoneName is placed at TargetSocketName of the skeletal
// mesh attached at AttachSocketName, and SecondBoneName keeps its place.
class UARVAnim_Attachment : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UARVAnim_Attachment, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    FName AttachSocketName;
    FName TargetSocketName;
    FName AttachBoneName;
    FName SecondBoneName;
    USkeletalMeshSocket* TargetSocket = nullptr;
    USkeletalMeshSocket* AttachSocket = nullptr;
    USkeletalMeshComponent* AttachedComponent = nullptr;
    std::vector<std::int32_t> RequiredBones;
    std::int32_t AttachBoneIndex = -1;
    std::int32_t TargetBoneIndex = -1;
    std::int32_t AttachSocketBoneIndex = -1;
    std::int32_t SecondBoneIndex = -1;
    bool bAttachmentEnabled = true;

    void ResolveBones();
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnTreeChanged() override { ResolveBones(); }
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void DescribeProperties(FAnimPropertyList& aList) override;

private:
    mutable std::vector<FMatrix> mSpaceBases;
};
