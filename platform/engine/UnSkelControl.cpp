/*
 * Moves single bones of an already posed skeleton and brings the rest of it into line.
 * appTickSkelControls advances the strengths of the controls held by a UAnimTree;
 * appApplySkelControls then walks the lists in order, writes a control's matrices into SpaceBases,
 * converts them back to local atoms and composes the skeleton again, so a later control starts
 * from what an earlier one left. The limb control solves its two-bone chain with the law of
 * cosines and the rotation helpers near the top. SpaceBases and the atoms passed in must describe
 * the same pose on entry, since both are read and rewritten.
 */
#include "platform/engine/UnSkelControl.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Row 3 holds the translation and vectors are rows, so a child's matrix stands to the left of
    // its parent's in a product.
    FMatrix WithoutOrigin(FMatrix aMatrix)
    {
        aMatrix.M[3][0] = aMatrix.M[3][1] = aMatrix.M[3][2] = 0.0f;
        return aMatrix;
    }

    FMatrix WithOrigin(FMatrix aMatrix, const FVector& aOrigin)
    {
        aMatrix.M[3][0] = aOrigin.X;
        aMatrix.M[3][1] = aOrigin.Y;
        aMatrix.M[3][2] = aOrigin.Z;
        return aMatrix;
    }

    // aFrom mixed toward aTo by aAlpha: rotations by slerp, origins linearly.
    FMatrix MixMatrices(const FMatrix& aFrom, const FMatrix& aTo, float aAlpha)
    {
        const FQuat rotation = FQuat::Slerp(FQuat(aFrom), FQuat(aTo), aAlpha);
        const FVector origin = aFrom.GetOrigin() + (aTo.GetOrigin() - aFrom.GetOrigin()) * aAlpha;
        return FMatrix::FromQuatTranslation(rotation, origin);
    }
}

FQuat appQuatFromTo(const FVector& aFrom, const FVector& aTo)
{
    const FVector from = aFrom.SafeNormal();
    const FVector to = aTo.SafeNormal();
    if (from.IsNearlyZero(1e-6f) || to.IsNearlyZero(1e-6f))
        return {};
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosine = std::clamp(from | to, -1.0f, 1.0f);
    FVector axis = from ^ to;
    // Parallel directions have no usable cross product. The same way needs no turn; opposite ways
    // need a half turn, for which the cross product cannot name an axis.
    if (axis.SizeSquared() < 1e-12f)
    {
        if (cosine > 0.0f)
            return {};
        // Opposite: any axis at right angles serves.
        axis = std::fabs(from.X) < 0.9f ? from ^ FVector(1.0f, 0.0f, 0.0f) : from ^ FVector(0.0f, 1.0f, 0.0f);
    }
    // For (1,0,0) onto (-1,0,0) the X part is too large for the first fallback, so the axis is X ^
    // Y = Z and the angle acos(-1), half a turn.
    return FQuat(axis.SafeNormal(), std::acos(cosine)).Normalized();
}

FMatrix appRotateBoneMatrix(const FMatrix& aMatrix, const FQuat& aRotation, const FVector& aNewOrigin)
{
    // The origin is taken out before the product because a rotation on the right would also swing
    // it around the component's origin.
    return WithOrigin(WithoutOrigin(aMatrix) * FMatrix::FromQuatTranslation(aRotation, FVector()), aNewOrigin);
}

// Undoes the parent's part of the matrix. A null aParent means a root, whose component-space
// matrix is already its local one. Only orientation and position are replaced; the other fields,
// scale among them, come from aTemplate.
FBoneAtom appLocalFromSpace(const FMatrix& aMatrix, const FMatrix* aParent, const FBoneAtom& aTemplate)
{
    const FMatrix local = aParent != nullptr ? aMatrix * aParent->Inverse() : aMatrix;
    FBoneAtom atom = aTemplate;
    atom.Orientation = FQuat(local).Normalized();
    atom.Position = local.GetOrigin();
    return atom;
}

void appComposeSpaceBases(const std::vector<FMeshBone>& aSkeleton, const std::vector<FBoneAtom>& aAtoms,
                          std::vector<FMatrix>& aSpaceBases)
{
    aSpaceBases.resize(aSkeleton.size());
    // One forward pass is enough because a parent has a lower number than its child, so its matrix
    // is finished first. Bones beyond the end of aAtoms keep whatever matrix the resized list
    // holds.
    for (std::size_t index = 0; index < aSkeleton.size() && index < aAtoms.size(); ++index)
    {
        const FBoneAtom& atom = aAtoms[index];
        const FMatrix local = FMatrix::FromScale(atom.Scale) * FMatrix::FromQuatTranslation(atom.Orientation, atom.Position);
        const std::int32_t parent = aSkeleton[index].ParentIndex;
        // A parent number that is negative or not below the bone's own makes the bone a root. This
        // also covers a bone 0 that names itself as parent.
        aSpaceBases[index] = parent >= 0 && static_cast<std::size_t>(parent) < index
                                 ? local * aSpaceBases[static_cast<std::size_t>(parent)]
                                 : local;
    }
}

void USkelControlBase::SetSkelControlActive(bool aActive)
{
    // Applying a control depends on its ControlStrength and not on this flag, so a control
    // switched off still acts while it blends out.
    bControlActive = aActive;
    SetSkelControlStrength(aActive ? 1.0f : 0.0f, aActive ? BlendInTime : BlendOutTime);
}

void USkelControlBase::SetSkelControlStrength(float aTarget, float aBlendTime)
{
    StrengthTarget = std::clamp(aTarget, 0.0f, 1.0f);
    BlendTimeToGo = std::max(aBlendTime, 0.0f);
    if (BlendTimeToGo <= 0.0f)
        ControlStrength = StrengthTarget;
}

void USkelControlBase::TickSkelControl(float aDeltaSeconds, USkeletalMeshComponent*)
{
    // With no blend running the strength is set to the target each tick, so a value written
    // straight into ControlStrength lasts only until the next tick, while one written into
    // StrengthTarget takes hold there.
    if (BlendTimeToGo <= 0.0f)
    {
        ControlStrength = StrengthTarget;
        return;
    }
    // The last step lands exactly on the target; a frame longer than the time left would otherwise
    // overshoot it.
    if (BlendTimeToGo <= aDeltaSeconds)
    {
        ControlStrength = StrengthTarget;
        BlendTimeToGo = 0.0f;
        return;
    }
    // Taking a share of the remaining gap over the remaining time gives a constant rate. From 0 to
    // 1 over 0.4 s in steps of 0.1 s: 1 * 0.1/0.4 = 0.25, then 0.75 * 0.1/0.3 = 0.25 more, giving
    // 0.5.
    ControlStrength += (StrengthTarget - ControlStrength) * (aDeltaSeconds / BlendTimeToGo);
    BlendTimeToGo -= aDeltaSeconds;
}

void USkelControlBase::GetAffectedBones(std::int32_t, USkeletalMeshComponent*, std::vector<std::int32_t>&)
{
}

void USkelControlBase::CalculateNewBoneTransforms(std::int32_t, USkeletalMeshComponent*, std::vector<FMatrix>&)
{
}

void USkelControlBase::DescribeProperties(FAnimPropertyList& aList)
{
    aList.Add("ControlStrength", ControlStrength);
    aList.Add("StrengthTarget", StrengthTarget);
    aList.Add("BlendInTime", BlendInTime);
    aList.Add("BlendOutTime", BlendOutTime);
    aList.Add("bControlActive", bControlActive);
}

void USkelControlLimb::GetAffectedBones(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                        std::vector<std::int32_t>& aOut)
{
    const USkeletalMesh* mesh = aComponent != nullptr ? aComponent->SkeletalMesh : nullptr;
    // Bone 0 is refused along with negative numbers, as it has no ancestors to bend.
    if (mesh == nullptr || aBoneIndex <= 0 || static_cast<std::size_t>(aBoneIndex) >= mesh->RefSkeleton.size())
        return;
    const std::int32_t middle = mesh->RefSkeleton[static_cast<std::size_t>(aBoneIndex)].ParentIndex;
    // A middle joint at bone 0 would leave no upper bone, whereas the upper bone itself may be 0:
    // bone 2 under 1 under 0 gives {0, 1, 2}.
    if (middle <= 0)
        return;
    const std::int32_t upper = mesh->RefSkeleton[static_cast<std::size_t>(middle)].ParentIndex;
    if (upper < 0)
        return;
    aOut = {upper, middle, aBoneIndex};
}

void USkelControlLimb::CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                                  std::vector<FMatrix>& aOut)
{
    std::vector<std::int32_t> bones;
    GetAffectedBones(aBoneIndex, aComponent, bones);
    // Three bones also prove that aComponent is not null, so the size test must come first.
    // Leaving aOut empty makes appApplySkelControls skip the control.
    if (bones.size() != 3 || aComponent->SpaceBases.size() <= static_cast<std::size_t>(aBoneIndex))
        return;
    const FMatrix& upperMatrix = aComponent->SpaceBases[static_cast<std::size_t>(bones[0])];
    const FMatrix& middleMatrix = aComponent->SpaceBases[static_cast<std::size_t>(bones[1])];
    const FMatrix& endMatrix = aComponent->SpaceBases[static_cast<std::size_t>(bones[2])];
    const FVector root = upperMatrix.GetOrigin();
    const FVector joint = middleMatrix.GetOrigin();
    const FVector end = endMatrix.GetOrigin();
    const float upperLength = (joint - root).Size();
    const float lowerLength = (end - joint).Size();

    FVector toTarget = EffectorLocation - root;
    float distance = toTarget.Size();
    // A target on top of the root gives no direction, so the limb's present line is used instead.
    const FVector direction = distance > 1e-4f ? toTarget * (1.0f / distance) : (end - root).SafeNormal();
    // Keeps the end within reach. Lengths 30 and 20 allow 10 to 50, so a target 80 away leaves the
    // limb straight at 50.
    distance = std::clamp(distance, std::fabs(upperLength - lowerLength), upperLength + lowerLength);

    // The bend: the joint target's part at right angles to the limb's line.
    FVector bend = JointTargetLocation - root;
    bend = bend - direction * (bend | direction);
    // A joint target on the limb's line says nothing about the side to bend to, so the present
    // bend is kept.
    if (bend.SizeSquared() < 1e-8f)
    {
        bend = joint - root;
        bend = bend - direction * (bend | direction);
    }
    bend = bend.SafeNormal();
    float cosine = 1.0f;
    // Law of cosines for the angle at the root. With lengths 30 and 20 and distance 40 it is (900
    // + 1600 - 400) / 2400 = 0.875, which puts the joint 26.25 along the line and about 14.5 out
    // to the side.
    if (upperLength > 0.0f && distance > 0.0f)
        cosine = std::clamp((upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
                                (2.0f * upperLength * distance),
                            -1.0f, 1.0f);
    const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    const FVector newJoint = root + direction * (cosine * upperLength) + bend * (sine * upperLength);
    const FVector newEnd = root + direction * distance;

    const FQuat upperTurn = appQuatFromTo(joint - root, newJoint - root);
    const FQuat lowerTurn = appQuatFromTo(end - joint, newEnd - newJoint);
    // The matrices must go out in the order GetAffectedBones lists the bones, as the caller pairs
    // them by position.
    aOut.push_back(appRotateBoneMatrix(upperMatrix, upperTurn, root));
    const FMatrix newMiddle = appRotateBoneMatrix(middleMatrix, lowerTurn * upperTurn, newJoint);
    aOut.push_back(newMiddle);
    // Giving the end bone the same turn as the middle one keeps the rotation between them.
    // Otherwise it keeps its component-space rotation and only moves.
    aOut.push_back(bMaintainEffectorRelRot ? appRotateBoneMatrix(endMatrix, lowerTurn * upperTurn, newEnd)
                                           : WithOrigin(endMatrix, newEnd));
}

void USkelControlLimb::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("EffectorLocation", EffectorLocation);
    aList.Add("JointTargetLocation", JointTargetLocation);
    aList.Add("bMaintainEffectorRelRot", bMaintainEffectorRelRot);
}

void appTickSkelControls(USkeletalMeshComponent& aComponent, float aDeltaSeconds)
{
    // The type test has to precede the cast, since the component's animation root need not be a
    // UAnimTree.
    if (aComponent.Animations == nullptr || !aComponent.Animations->IsA(UAnimTree::StaticClass()))
        return;
    for (FSkelControlListHead& list : static_cast<UAnimTree*>(aComponent.Animations)->SkelControlLists)
    {
        for (USkelControlBase* control : list.Controls)
        {
            // Controls at strength 0 are ticked too, or they could never blend back in.
            if (control != nullptr)
                control->TickSkelControl(aDeltaSeconds, &aComponent);
        }
    }
}

void appApplySkelControls(USkeletalMeshComponent& aComponent, std::vector<FBoneAtom>& aAtoms)
{
    if (aComponent.Animations == nullptr || !aComponent.Animations->IsA(UAnimTree::StaticClass()) ||
        aComponent.SkeletalMesh == nullptr)
        return;
    const std::vector<FMeshBone>& skeleton = aComponent.SkeletalMesh->RefSkeleton;
    // Kept between frames (main thread only): a warm frame allocates nothing.
    static std::vector<std::int32_t> bones;
    static std::vector<FMatrix> matrices;
    for (FSkelControlListHead& list : static_cast<UAnimTree*>(aComponent.Animations)->SkelControlLists)
    {
        // The bone name is looked up only when the mesh differs from the one last used. A failed
        // lookup is remembered as well, so that list is skipped without searching every frame.
        if (list.BoneIndexMesh != aComponent.SkeletalMesh)
        {
            list.BoneIndex = aComponent.MatchRefBone(list.BoneName);
            list.BoneIndexMesh = aComponent.SkeletalMesh;
        }
        const std::int32_t boneIndex = list.BoneIndex;
        if (boneIndex < 0)
            continue;
        for (USkelControlBase* control : list.Controls)
        {
            if (control == nullptr || control->ControlStrength <= 0.0f)
                continue;
            // The lists are shared by all calls, so a control must not cause this function to run
            // again from its callbacks. Clearing them also meets the rule that GetAffectedBones
            // gets an empty list.
            bones.clear();
            matrices.clear();
            control->GetAffectedBones(boneIndex, &aComponent, bones);
            control->CalculateNewBoneTransforms(boneIndex, &aComponent, matrices);
            // Without one matrix per bone the pairing by position fails, so the control is left
            // out as a whole.
            if (bones.empty() || bones.size() != matrices.size())
                continue;
            const float strength = std::min(control->ControlStrength, 1.0f);
            for (std::size_t index = 0; index < bones.size(); ++index)
            {
                const auto bone = static_cast<std::size_t>(bones[index]);
                if (bone >= aComponent.SpaceBases.size())
                    continue;
                aComponent.SpaceBases[bone] =
                    strength >= 1.0f ? matrices[index] : MixMatrices(aComponent.SpaceBases[bone], matrices[index], strength);
            }
            // A separate loop, run once all the matrices are stored: a bone's local transform must
            // be taken against its parent's new matrix, and in a limb the parent is often among
            // the changed bones.
            for (const std::int32_t changed : bones)
            {
                const auto bone = static_cast<std::size_t>(changed);
                if (bone >= aAtoms.size() || bone >= aComponent.SpaceBases.size())
                    continue;
                const std::int32_t parent = skeleton[bone].ParentIndex;
                const FMatrix* parentMatrix =
                    parent >= 0 ? &aComponent.SpaceBases[static_cast<std::size_t>(parent)] : nullptr;
                aAtoms[bone] = appLocalFromSpace(aComponent.SpaceBases[bone], parentMatrix, aAtoms[bone]);
            }
            // Carries the change down to bones the control did not name, such as those below the
            // limb's end, before the next control reads SpaceBases.
            appComposeSpaceBases(skeleton, aAtoms, aComponent.SpaceBases);
        }
    }
}

void appRegisterSkelControlClasses()
{
    USkelControlBase::StaticClass();
    USkelControlLimb::StaticClass();
}
