// Skeletal controls: changes a tree makes to single bones after the pose.
//
// The tree's root (UAnimTree) lists, per bone, the controls applied to it in
// order. Each frame the component ticks every control (TickSkelControl),
// poses the tree, builds the component-space matrices, and then, for each
// control with a strength above zero, asks which bones it changes
// (GetAffectedBones) and their new component-space matrices
// (CalculateNewBoneTransforms); the result is mixed with the pose by the
// strength and the bones below follow. Controls belong to the tree (its
// outer) and live as long as it does. Main thread only.
#pragma once

#include "platform/engine/UnAnimProperties.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <vector>

class USkeletalMeshComponent;

class USkelControlBase : public UObject
{
    DECLARE_CLASS(USkelControlBase, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FName ControlName;
    // 0 (no effect) ... 1 (the control's result replaces the pose).
    float ControlStrength = 1.0f;
    float StrengthTarget = 1.0f;
    // Seconds left of the strength blend.
    float BlendTimeToGo = 0.0f;
    // Seconds a switch on or off takes.
    float BlendInTime = 0.0f;
    float BlendOutTime = 0.0f;
    bool bControlActive = true;

    // Blends the strength to 1 (on) or 0 (off) over BlendInTime / BlendOutTime.
    void SetSkelControlActive(bool aActive);
    // Blends the strength to aTarget (clamped to 0 ... 1) over aBlendTime
    // seconds; at once when that is 0 or less.
    void SetSkelControlStrength(float aTarget, float aBlendTime);

    // Every frame: moves the strength toward its target.
    virtual void TickSkelControl(float aDeltaSeconds, USkeletalMeshComponent* aComponent);
    // The bones the control changes when applied to aBoneIndex (aOut is
    // empty on entry); the base changes none.
    virtual void GetAffectedBones(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                  std::vector<std::int32_t>& aOut);
    // The new component-space matrices of those bones, in the same order.
    virtual void CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                            std::vector<FMatrix>& aOut);
    virtual void DescribeProperties(FAnimPropertyList& aList);
};

// Two-bone solver: the controlled bone (the end), its parent (the middle
// joint) and grandparent (the upper bone) are turned so that the end reaches
// EffectorLocation, the middle joint bending toward JointTargetLocation
// (both in component space).
class USkelControlLimb : public USkelControlBase
{
    DECLARE_CLASS(USkelControlLimb, USkelControlBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    FVector EffectorLocation;
    FVector JointTargetLocation;
    // The end bone keeps its rotation relative to the middle joint.
    bool bMaintainEffectorRelRot = false;

    // Upper, middle, end; nothing for a bone with fewer than two ancestors.
    void GetAffectedBones(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                          std::vector<std::int32_t>& aOut) override;
    void CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                    std::vector<FMatrix>& aOut) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// The rotation that turns direction aFrom onto aTo (both need not be unit).
FQuat appQuatFromTo(const FVector& aFrom, const FVector& aTo);
// aMatrix turned by aRotation about its own origin, moved to aNewOrigin.
FMatrix appRotateBoneMatrix(const FMatrix& aMatrix, const FQuat& aRotation, const FVector& aNewOrigin);
// The local transform of a bone whose component-space matrix is aMatrix
// under a parent at aParent (scale kept from aScale).
FBoneAtom appLocalFromSpace(const FMatrix& aMatrix, const FMatrix* aParent, const FBoneAtom& aTemplate);
// The component-space matrix of every bone from its local transform.
void appComposeSpaceBases(const std::vector<FMeshBone>& aSkeleton, const std::vector<FBoneAtom>& aAtoms,
                          std::vector<FMatrix>& aSpaceBases);
// Ticks, then applies the tree's controls of aComponent to its SpaceBases
// (aAtoms are the pose's local transforms, updated to match).
void appTickSkelControls(USkeletalMeshComponent& aComponent, float aDeltaSeconds);
void appApplySkelControls(USkeletalMeshComponent& aComponent, std::vector<FBoneAtom>& aAtoms);

void appRegisterSkelControlClasses();
