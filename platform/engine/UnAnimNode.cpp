#include "platform/engine/UnAnimNode.h"

#include "platform/engine/UnActorComponent.h"

#include <algorithm>

namespace
{
    // Moves aValue toward aTarget so that it arrives when aTimeToGo runs out.
    float BlendToward(float aValue, float aTarget, float aDeltaSeconds, float& aTimeToGo)
    {
        if (aTimeToGo <= aDeltaSeconds || aTimeToGo <= 0.0f)
        {
            aTimeToGo = 0.0f;
            return aTarget;
        }
        const float result = aValue + (aTarget - aValue) * (aDeltaSeconds / aTimeToGo);
        aTimeToGo -= aDeltaSeconds;
        return result;
    }
}

void UAnimNode::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    SkelComponent = aComponent;
    ParentNode = aParent;
}

void UAnimNode::TickAnim(float, float)
{
}

void UAnimNode::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FMeshBone>& aAtoms) const
{
    aAtoms.assign(aMesh.RefSkeleton.begin(), aMesh.RefSkeleton.end());
}

void UAnimNode::GetNodes(std::vector<UAnimNode*>& aNodes)
{
    if (std::find(aNodes.begin(), aNodes.end(), this) == aNodes.end())
        aNodes.push_back(this);
}

UAnimNode* UAnimNode::FindAnimNode(const FName& aName)
{
    if (aName.IsNone())
        return nullptr;
    std::vector<UAnimNode*> nodes;
    GetNodes(nodes);
    for (UAnimNode* node : nodes)
    {
        if (node->NodeName == aName)
            return node;
    }
    return nullptr;
}

void UAnimNode::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, SkelComponent);
}

void UAnimNodeBlendBase::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim != nullptr)
            child.Anim->InitAnim(aComponent, this);
    }
}

void UAnimNodeBlendBase::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim != nullptr)
            child.Anim->TickAnim(aDeltaSeconds, aTotalWeight * child.Weight);
    }
}

void UAnimNodeBlendBase::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FMeshBone>& aAtoms) const
{
    float total = 0.0f;
    for (const FAnimBlendChild& child : Children)
        total += child.Anim != nullptr ? std::max(child.Weight, 0.0f) : 0.0f;
    if (total <= 0.0f)
    {
        UAnimNode::GetBoneAtoms(aMesh, aAtoms);
        return;
    }
    bool first = true;
    float accumulated = 0.0f;
    for (const FAnimBlendChild& child : Children)
    {
        const float weight = child.Anim != nullptr ? std::max(child.Weight, 0.0f) : 0.0f;
        if (weight <= 0.0f)
            continue;
        if (first)
        {
            child.Anim->GetBoneAtoms(aMesh, aAtoms);
            accumulated = weight;
            first = false;
            continue;
        }
        child.Anim->GetBoneAtoms(aMesh, mChildAtoms);
        accumulated += weight;
        // Mixing in the new child's share of what has been summed so far.
        const float alpha = weight / accumulated;
        for (std::size_t bone = 0; bone < aAtoms.size() && bone < mChildAtoms.size(); ++bone)
        {
            FMeshBone& target = aAtoms[bone];
            const FMeshBone& source = mChildAtoms[bone];
            target.Position = target.Position + (source.Position - target.Position) * alpha;
            target.Scale = target.Scale + (source.Scale - target.Scale) * alpha;
            target.Orientation = FQuat::Slerp(target.Orientation, source.Orientation, alpha);
        }
    }
}

void UAnimNodeBlendBase::GetNodes(std::vector<UAnimNode*>& aNodes)
{
    if (std::find(aNodes.begin(), aNodes.end(), this) != aNodes.end())
        return;
    aNodes.push_back(this);
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim != nullptr)
            child.Anim->GetNodes(aNodes);
    }
}

void UAnimNodeBlendBase::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (const FAnimBlendChild& child : Children)
        AddReferencedObject(aObjects, child.Anim);
}

void UAnimNodeBlend::SetBlendTarget(float aTarget, float aBlendTime)
{
    Child2WeightTarget = std::clamp(aTarget, 0.0f, 1.0f);
    BlendTimeToGo = std::max(aBlendTime, 0.0f);
    if (BlendTimeToGo == 0.0f)
        Child2Weight = Child2WeightTarget;
}

void UAnimNodeBlend::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    Child2Weight = BlendToward(Child2Weight, Child2WeightTarget, aDeltaSeconds, BlendTimeToGo);
    if (Children.size() >= 2)
    {
        Children[0].Weight = 1.0f - Child2Weight;
        Children[1].Weight = Child2Weight;
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UAnimNodeBlendList::SetActiveChild(std::int32_t aChildIndex, float aBlendTime)
{
    if (aChildIndex < 0 || static_cast<std::size_t>(aChildIndex) >= Children.size())
        return;
    ActiveChildIndex = aChildIndex;
    BlendTimeToGo = std::max(aBlendTime, 0.0f);
    if (BlendTimeToGo == 0.0f)
    {
        for (std::size_t index = 0; index < Children.size(); ++index)
            Children[index].Weight = static_cast<std::int32_t>(index) == aChildIndex ? 1.0f : 0.0f;
    }
}

void UAnimNodeBlendList::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (!Children.empty())
    {
        const float step = BlendTimeToGo > aDeltaSeconds && BlendTimeToGo > 0.0f ? aDeltaSeconds / BlendTimeToGo : 1.0f;
        for (std::size_t index = 0; index < Children.size(); ++index)
        {
            const float target = static_cast<std::int32_t>(index) == ActiveChildIndex ? 1.0f : 0.0f;
            Children[index].Weight += (target - Children[index].Weight) * step;
        }
        BlendTimeToGo = std::max(BlendTimeToGo - aDeltaSeconds, 0.0f);
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UAnimNodeSequence::SetAnim(const FName& aSequence)
{
    AnimSeqName = aSequence;
    AnimSeq = SkelComponent != nullptr ? SkelComponent->FindAnimSequence(aSequence) : nullptr;
    CurrentTime = 0.0f;
}

void UAnimNodeSequence::PlayAnim(bool aLoop, float aRate, float aStartTime)
{
    bLooping = aLoop;
    Rate = aRate;
    SetPosition(aStartTime, false);
    bPlaying = true;
}

void UAnimNodeSequence::StopAnim()
{
    bPlaying = false;
}

void UAnimNodeSequence::OnAnimEnd(float, float)
{
}

void UAnimNodeSequence::SetPosition(float aNewTime, bool aFireNotifies)
{
    const float length = GetAnimLength();
    const float previous = CurrentTime;
    CurrentTime = std::clamp(aNewTime, 0.0f, length);
    if (!aFireNotifies || AnimSeq == nullptr)
        return;
    // Copied: a notify may change the sequence's list (the jump does).
    const std::vector<FAnimNotifyEvent> notifies = AnimSeq->Notifies;
    for (const FAnimNotifyEvent& event : notifies)
    {
        if (event.Notify != nullptr && event.Time > previous && event.Time <= CurrentTime)
            event.Notify->Notify(this);
    }
}

void UAnimNodeSequence::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    if (AnimSeq == nullptr && !AnimSeqName.IsNone())
    {
        const float time = CurrentTime;
        SetAnim(AnimSeqName);
        CurrentTime = std::clamp(time, 0.0f, GetAnimLength());
    }
}

void UAnimNodeSequence::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
    if (!bPlaying || AnimSeq == nullptr)
        return;
    const float length = AnimSeq->SequenceLength;
    const float advance = aDeltaSeconds * Rate * AnimSeq->RateScale;
    float target = CurrentTime + advance;
    if (length <= 0.0f)
    {
        CurrentTime = 0.0f;
        return;
    }
    if (target < length)
    {
        SetPosition(target, true);
        return;
    }
    const float excess = target - length;
    SetPosition(length, true);
    if (bLooping)
    {
        // Whole extra loops within one frame are skipped, not replayed.
        CurrentTime = 0.0f;
        SetPosition(std::fmod(excess, length), true);
        return;
    }
    bPlaying = false;
    OnAnimEnd(length, excess);
}

void UAnimNodeSequence::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FMeshBone>& aAtoms) const
{
    aAtoms.assign(aMesh.RefSkeleton.begin(), aMesh.RefSkeleton.end());
    if (AnimSeq == nullptr)
        return;
    if (mMappedMesh != &aMesh || mMappedSequence != AnimSeq || mTrackOfBone.size() != aMesh.RefSkeleton.size())
    {
        mTrackOfBone.resize(aMesh.RefSkeleton.size());
        for (std::size_t bone = 0; bone < aMesh.RefSkeleton.size(); ++bone)
            mTrackOfBone[bone] = AnimSeq->FindTrack(aMesh.RefSkeleton[bone].Name);
        mMappedMesh = &aMesh;
        mMappedSequence = AnimSeq;
    }
    for (std::size_t bone = 0; bone < aAtoms.size(); ++bone)
        aAtoms[bone] = AnimSeq->SampleBone(mTrackOfBone[bone], CurrentTime, aAtoms[bone]);
}

void UAnimNodeSequence::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, AnimSeq);
}
