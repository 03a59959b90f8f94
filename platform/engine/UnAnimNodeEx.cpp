/*
 * Implements animation nodes that choose, time or mix the poses of their children or sequences.
 * InitAnim resolves bone and animation names through SkelComponent into indices, weights and
 * pointers. TickAnim then turns the current speed or aim into an active child or a set of weights,
 * and GetBoneAtoms builds the pose from that stored state. Two of the nodes fill mutable scratch
 * buffers inside the const GetBoneAtoms, so a single node must not be posed by two calls at once.
 */
#include "platform/engine/UnAnimNodeEx.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnPawn.h"

#include <algorithm>
#include <cmath>

FVector appGetOwnerAcceleration(const AActor* aOwner)
{
    // The IsA test is what makes the static_cast to APawn valid.
    if (aOwner != nullptr && aOwner->IsA(APawn::StaticClass()))
        return static_cast<const APawn*>(aOwner)->Acceleration;
    return {};
}

float UAnimNodeBlendBySpeed::CalcSpeed() const
{
    const AActor* owner = SkelComponent != nullptr ? SkelComponent->Owner : nullptr;
    // Without an owner the last measured speed is returned, so TickAnim stays in its band instead
    // of dropping to child 0.
    if (owner == nullptr)
        return Speed;
    // Size() drops the direction, so moving backward counts the same as moving forward.
    return bUseAcceleration ? appGetOwnerAcceleration(owner).Size() : owner->Velocity.Size();
}

std::int32_t UAnimNodeBlendBySpeed::GetBandIndex(float aSpeed) const
{
    std::int32_t band = 0;
    // The scan does not stop at the first match: the last edge that aSpeed reaches wins. With
    // edges 0, 180 and 350, a speed of 200 passes indices 0 and 1 and gives band 1. This relies on
    // Constraints being ascending.
    for (std::size_t index = 0; index < Constraints.size(); ++index)
    {
        if (aSpeed >= Constraints[index])
            band = static_cast<std::int32_t>(index);
    }
    // There may be more edges than children, so the band is capped at the last child. With no
    // children, last is -1 and max lifts it to 0, which keeps the upper bound of clamp from
    // falling below the lower one.
    const std::int32_t last = static_cast<std::int32_t>(Children.size()) - 1;
    return std::clamp(band, 0, std::max(last, 0));
}

void UAnimNodeBlendBySpeed::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    Speed = CalcSpeed();
    const std::int32_t band = GetBandIndex(Speed);
    // SetActiveChild is called only when the band changes, so a running blend is not started again
    // on each tick. It comes before the parent's tick, which then already works with the new
    // child.
    if (band != ActiveChildIndex)
        SetActiveChild(band, band > ActiveChildIndex ? BlendUpTime : BlendDownTime);
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UAnimNodeBlendBySpeed::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    // Speed is not listed, since it is runtime state that TickAnim overwrites.
    aList.Add("Constraints", Constraints);
    aList.Add("BlendUpTime", BlendUpTime);
    aList.Add("BlendDownTime", BlendDownTime);
    aList.Add("bUseAcceleration", bUseAcceleration);
}

void UAnimNodeScalePlayRate::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // A negative scale becomes 0, which freezes the child rather than running it backward. At
    // scale 1.5 a tick of 0.02 s reaches the child as 0.03 s. The blend weight passes through
    // unscaled.
    Super::TickAnim(aDeltaSeconds * std::max(GetScaleValue(), 0.0f), aTotalWeight);
}

void UAnimNodeScalePlayRate::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("ScaleByValue", ScaleByValue);
}

// Gives a bone 1 if it is a branch start or its parent already has 1, so one pass in skeleton
// order carries the weight down each branch. For root, spine, arm and leg, with arm under spine,
// leg under root and spine as the start, the result is 0, 1, 1, 0. The branch names take effect
// only when this runs.
void UAnimNodeBlendPerBone::BuildWeightList()
{
    const USkeletalMesh* mesh = SkelComponent != nullptr ? SkelComponent->SkeletalMesh : nullptr;
    if (mesh == nullptr)
    {
        // An empty list makes GetBoneAtoms use weight 0 for each bone, which leaves the first
        // child's pose as it is.
        Child2PerBoneWeight.clear();
        return;
    }
    const std::vector<FMeshBone>& skeleton = mesh->RefSkeleton;
    Child2PerBoneWeight.assign(skeleton.size(), 0.0f);
    for (std::size_t bone = 0; bone < skeleton.size(); ++bone)
    {
        const bool start = std::find(BranchStartBoneName.begin(), BranchStartBoneName.end(), skeleton[bone].Name) !=
                           BranchStartBoneName.end();
        const std::int32_t parent = skeleton[bone].ParentIndex;
        // Parents come first, so a parent's weight is known already.
        const bool below = parent >= 0 && static_cast<std::size_t>(parent) < bone &&
                           Child2PerBoneWeight[static_cast<std::size_t>(parent)] > 0.0f;
        Child2PerBoneWeight[bone] = start || below ? 1.0f : 0.0f;
    }
}

void UAnimNodeBlendPerBone::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    BuildWeightList();
}

void UAnimNodeBlendPerBone::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    // The first child writes straight into the output, so returning early below still leaves a
    // complete pose.
    GetChildAtoms(0, aMesh, aAtoms);
    if (Child2Weight <= 0.0f || Children.size() < 2)
        return;
    GetChildAtoms(1, aMesh, mSecondAtoms);
    // The loop stops at the shorter pose; bones beyond it keep the first child's atoms.
    for (std::size_t bone = 0; bone < aAtoms.size() && bone < mSecondAtoms.size(); ++bone)
    {
        const float perBone = bone < Child2PerBoneWeight.size() ? Child2PerBoneWeight[bone] : 0.0f;
        // With a bone weight of 1 and Child2Weight 0.25, a position moves a quarter of the way:
        // from 0 toward 8 gives 2.
        const float weight = std::clamp(perBone * Child2Weight, 0.0f, 1.0f);
        if (weight <= 0.0f)
            continue;
        FBoneAtom& target = aAtoms[bone];
        const FBoneAtom& source = mSecondAtoms[bone];
        target.Position = target.Position + (source.Position - target.Position) * weight;
        target.Scale = target.Scale + (source.Scale - target.Scale) * weight;
        target.Orientation = FQuat::Slerp(target.Orientation, source.Orientation, weight);
    }
}

void UAnimNodeBlendPerBone::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("BranchStartBoneName", BranchStartBoneName);
    aList.Add("bForceLocalSpaceBlend", bForceLocalSpaceBlend);
}

void UAnimNodeAimOffset::UpdateProfileBones()
{
    const USkeletalMesh* mesh = SkelComponent != nullptr ? SkelComponent->SkeletalMesh : nullptr;
    for (FAimOffsetBone& bone : Profile)
        bone.BoneIndex = mesh != nullptr ? mesh->MatchRefBone(bone.BoneName) : -1;
}

void UAnimNodeAimOffset::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    UpdateProfileBones();
}

void UAnimNodeAimOffset::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    GetChildAtoms(0, aMesh, aAtoms);
    float x = AimX;
    float y = AimY;
    // AdjustAim works on local copies and runs before the clamp, so an override can't push the
    // turn past MaxYaw or MaxPitch.
    AdjustAim(x, y);
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    for (const FAimOffsetBone& bone : Profile)
    {
        // The index was resolved in InitAnim, while aAtoms belongs to the mesh passed now, so the
        // upper bound is checked as well.
        if (bone.BoneIndex < 0 || static_cast<std::size_t>(bone.BoneIndex) >= aAtoms.size())
            continue;
        // The casts drop the fraction: y = 0.5 with MaxPitch 8191 gives 4095.
        const FRotator turn{static_cast<std::int32_t>(y * bone.MaxPitch), static_cast<std::int32_t>(x * bone.MaxYaw), 0};
        FBoneAtom& atom = aAtoms[static_cast<std::size_t>(bone.BoneIndex)];
        // The turn is the left factor, and quaternion products depend on order, so swapping the
        // two would turn about different axes. Normalizing keeps rounding from building up in the
        // length.
        atom.Orientation = (FQuat(turn) * atom.Orientation).Normalized();
    }
}

void UAnimNodeAimOffset::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("AimX", AimX);
    aList.Add("AimY", AimY);
    aList.AddStructArray<FAimOffsetBone>(
        "Profile", Profile,
        [](const std::vector<std::string>& aFields, FAimOffsetBone& aBone, std::string& aError) {
            // A token such as Spine:8192:4096 gives the name, yaw and pitch, in the same order the
            // formatter below writes them. BoneIndex is not part of the text and stays -1 until
            // UpdateProfileBones runs.
            if (aFields.size() != 3)
            {
                aError = "expected Bone:MaxYaw:MaxPitch";
                return false;
            }
            return FAnimPropertyList::ParseName(aFields[0], aBone.BoneName, aError) &&
                   FAnimPropertyList::ParseFloat(aFields[1], aBone.MaxYaw, aError) &&
                   FAnimPropertyList::ParseFloat(aFields[2], aBone.MaxPitch, aError);
        },
        [](const FAimOffsetBone& aBone) {
            return std::vector<std::string>{FAnimPropertyList::FormatName(aBone.BoneName),
                                            FAnimPropertyList::FormatFloat(aBone.MaxYaw),
                                            FAnimPropertyList::FormatFloat(aBone.MaxPitch)};
        });
}

void UAnimNodeSequenceBlendBase::UpdateAnimNames()
{
    // The empty name doubles as the flag for nothing found yet, so later hits do not replace the
    // first one.
    FName first;
    for (FBlendAnimInfo& info : Anims)
    {
        info.AnimSeq = SkelComponent != nullptr ? SkelComponent->FindAnimSequence(info.AnimName) : nullptr;
        if (info.AnimSeq != nullptr && first.IsNone())
            first = info.AnimName;
    }
    // When no entry resolves, SetAnim is not called and the node's own animation stays as it was.
    if (!first.IsNone())
        SetAnim(first);
}

void UAnimNodeSequenceBlendBase::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    UpdateAnimNames();
}

void UAnimNodeSequenceBlendBase::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    UpdateAnimNames();
}

// Mixes the sequences as a running weighted average, so the weights need not add up to 1. Weights
// 0.5, 0.25 and 0.25 give alphas of 1/3 for the second and 1/4 for the third, which leaves the
// three with shares of 0.5, 0.25 and 0.25.
void UAnimNodeSequenceBlendBase::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    mMaps.resize(Anims.size());
    float accumulated = 0.0f;
    for (std::size_t index = 0; index < Anims.size(); ++index)
    {
        const FBlendAnimInfo& info = Anims[index];
        if (info.AnimSeq == nullptr || info.Weight <= 0.0f)
            continue;
        // A sequence shorter than the node's time is held at its end.
        const float time = std::min(CurrentTime, info.AnimSeq->SequenceLength);
        // The first entry that counts is sampled straight into the output, as there is nothing to
        // blend it with yet.
        if (accumulated <= 0.0f)
        {
            SampleSequence(*info.AnimSeq, time, aMesh, mMaps[index], aAtoms);
            accumulated = info.Weight;
            continue;
        }
        SampleSequence(*info.AnimSeq, time, aMesh, mMaps[index], mAnimAtoms);
        accumulated += info.Weight;
        const float alpha = info.Weight / accumulated;
        for (std::size_t bone = 0; bone < aAtoms.size() && bone < mAnimAtoms.size(); ++bone)
        {
            aAtoms[bone].Position = aAtoms[bone].Position + (mAnimAtoms[bone].Position - aAtoms[bone].Position) * alpha;
            aAtoms[bone].Orientation = FQuat::Slerp(aAtoms[bone].Orientation, mAnimAtoms[bone].Orientation, alpha);
        }
    }
    // If no entry has both a sequence and a positive weight, the node plays its own single
    // animation, so aAtoms is still filled.
    if (accumulated <= 0.0f)
        UAnimNodeSequence::GetBoneAtoms(aMesh, aAtoms);
}

void UAnimNodeSequenceBlendBase::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (const FBlendAnimInfo& info : Anims)
        AddReferencedObject(aObjects, info.AnimSeq);
}

void UAnimNodeSequenceBlendByAim::BuildAnimList()
{
    // Only the names are replaced here. Sequence pointers may still belong to the old names until
    // UpdateAnimNames resolves them again.
    Anims.resize(AimAnimNames.size());
    for (std::size_t index = 0; index < AimAnimNames.size(); ++index)
        Anims[index].AnimName = AimAnimNames[index];
}

void UAnimNodeSequenceBlendByAim::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    // The names must be in Anims before the parent's InitAnim, which resolves them through
    // UpdateAnimNames.
    BuildAnimList();
    Super::InitAnim(aComponent, aParent);
}

void UAnimNodeSequenceBlendByAim::OnAnimSetsChanged()
{
    BuildAnimList();
    Super::OnAnimSetsChanged();
}

void UAnimNodeSequenceBlendByAim::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    float x = 0.0f;
    float y = 0.0f;
    GetAim(x, y);
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    // Column weights (left, centre, right) and row weights (up, centre, down).
    const float columns[3] = {std::max(-x, 0.0f), 1.0f - std::fabs(x), std::max(x, 0.0f)};
    const float rows[3] = {std::max(y, 0.0f), 1.0f - std::fabs(y), std::max(-y, 0.0f)};
    if (Anims.size() == 9)
    {
        for (std::size_t column = 0; column < 3; ++column)
        {
            // The index runs down a column first, matching the LU, LC, LD order of AimAnimNames.
            for (std::size_t row = 0; row < 3; ++row)
                Anims[column * 3 + row].Weight = columns[column] * rows[row];
        }
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UAnimNodeSequenceBlendByAim::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("AimX", AimX);
    aList.Add("AimY", AimY);
    // The order must match AimAnimNames, because names and entries are paired by index.
    static const char* const Names[9] = {"AnimName_LU", "AnimName_LC", "AnimName_LD", "AnimName_CU", "AnimName_CC",
                                         "AnimName_CD", "AnimName_RU", "AnimName_RC", "AnimName_RD"};
    for (std::size_t index = 0; index < AimAnimNames.size(); ++index)
        aList.Add(Names[index], AimAnimNames[index]);
}

void appRegisterAnimClassesEx()
{
    // The calls are made for their effect alone; the returned classes are dropped.
    UAnimNodeBlendBySpeed::StaticClass();
    UAnimNodeScalePlayRate::StaticClass();
    UAnimNodeBlendPerBone::StaticClass();
    UAnimNodeAimOffset::StaticClass();
    UAnimNodeSequenceBlendBase::StaticClass();
    UAnimNodeSequenceBlendByAim::StaticClass();
}
