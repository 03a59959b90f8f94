/*
 * Ticks a tree of animation nodes and builds a skeleton's pose from it. Blends set their
 * children's weights and pass them down with the tick; sequence players then move their time and
 * fire notifies. The pose pass walks the tree again without moving time, mixing what the players
 * sample at their current times. InitAnim has to come first: it sets the parent links that
 * end-of-animation calls climb and the component in which sequences are looked up. Poses being
 * mixed use buffers shared by the thread and taken in stack order.
 */
#include "platform/engine/UnAnimNode.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNodeEx.h"
#include "platform/engine/UnSkelControl.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace
{
    // Moves aValue toward aTarget so that it arrives when aTimeToGo runs out.
    float BlendToward(float aValue, float aTarget, float aDeltaSeconds, float& aTimeToGo)
    {
        // The last step lands exactly on the target, and the division below is reached only with a
        // time above zero.
        if (aTimeToGo <= aDeltaSeconds || aTimeToGo <= 0.0f)
        {
            aTimeToGo = 0.0f;
            return aTarget;
        }
        // Dividing by the time still left makes the movement linear. From 0 to 1 with 0.4 s left
        // and steps of 0.1 s, the first gives 0.25 and the second 0.25 + 0.75 * (0.1 / 0.3) = 0.5.
        const float result = aValue + (aTarget - aValue) * (aDeltaSeconds / aTimeToGo);
        aTimeToGo -= aDeltaSeconds;
        return result;
    }

    // Below this a node counts as weightless.
    constexpr float ZeroWeight = 0.00001f;

    // The poses a blend mixes in, one buffer for each depth of blends inside
    // blends, shared by every tree of the thread: a crowd's poses reuse a few
    // warm buffers, not one of each blend node of each pawn.
    class FBlendScratch
    {
    public:
        FBlendScratch() : mBuffers(Buffers())
        {
            // A buffer is added only when a depth is reached for the first time; later blends at
            // that depth reuse it with its capacity.
            if (mBuffers.mDepth == mBuffers.mByDepth.size())
                mBuffers.mByDepth.emplace_back();
            mAtoms = &mBuffers.mByDepth[mBuffers.mDepth++];
        }
        // Gives the depth back but keeps the buffer. This relies on scratch objects ending in the
        // reverse order of their creation, as locals do.
        ~FBlendScratch() { --mBuffers.mDepth; }
        // A copy would lower the depth a second time, and a buffer still in use would be handed to
        // another blend.
        FBlendScratch(const FBlendScratch&) = delete;
        FBlendScratch& operator=(const FBlendScratch&) = delete;

        std::vector<FBoneAtom>& Atoms() const { return *mAtoms; }

    private:
        struct FBuffers
        {
            // A deque: a deeper blend's new buffer leaves the outer ones in place.
            std::deque<std::vector<FBoneAtom>> mByDepth;
            std::size_t mDepth = 0;
        };
        static FBuffers& Buffers()
        {
            thread_local FBuffers buffers;
            return buffers;
        }

        FBuffers& mBuffers;
        std::vector<FBoneAtom>* mAtoms = nullptr;
    };
}

void UAnimNode::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    SkelComponent = aComponent;
    ParentNode = aParent;
}

void UAnimNode::TickNode(float aDeltaSeconds, float aTotalWeight)
{
    // The weight, and below it the flag, are stored before a hook runs, so the hook reads the new
    // state. Hooks are raised on a change only: the weights 0, 0.5, 0.7, 0 raise one of each.
    NodeTotalWeight = aTotalWeight;
    const bool relevant = aTotalWeight > ZeroWeight;
    if (relevant && !bRelevant)
    {
        bRelevant = true;
        OnBecomeRelevant();
    }
    else if (!relevant && bRelevant)
    {
        bRelevant = false;
        OnCeaseRelevant();
    }
    // Runs for a weightless node too, so a playing sequence that is blended out keeps its time
    // moving and still fires its notifies.
    TickAnim(aDeltaSeconds, aTotalWeight);
}

void UAnimNode::TickAnim(float, float)
{
}

void UAnimNode::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    // Replaces whatever the buffer held and sizes it to the skeleton, so callers can pass a reused
    // one.
    aAtoms.assign(aMesh.RefSkeleton.begin(), aMesh.RefSkeleton.end());
}

void UAnimNode::GetNodes(std::vector<UAnimNode*>& aNodes)
{
    // A node reached through two parents is listed once, at its first place.
    if (std::find(aNodes.begin(), aNodes.end(), this) == aNodes.end())
        aNodes.push_back(this);
}

UAnimNode* UAnimNode::FindAnimNode(const FName& aName)
{
    // NAME_None would otherwise match the first node without a name.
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

void UAnimNode::GetNodesByClass(const UClass* aClass, std::vector<UAnimNode*>& aNodes)
{
    // Gathered in a separate list because GetNodes skips nodes already in the list it is given;
    // entries the caller holds in aNodes would hide nodes and cut the walk short.
    std::vector<UAnimNode*> nodes;
    GetNodes(nodes);
    for (UAnimNode* node : nodes)
    {
        if (node->IsA(aClass))
            aNodes.push_back(node);
    }
}

void UAnimNode::OnChildAnimEnd(UAnimNodeSequence* aChild, float aPlayedTime, float aExcessTime)
{
    // Climbs one parent at a time until an override handles the call or a node without a parent is
    // reached.
    if (ParentNode != nullptr)
        ParentNode->OnChildAnimEnd(aChild, aPlayedTime, aExcessTime);
}

float UAnimNode::GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    return 0.0f;
}

void UAnimNode::HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
}

FString UAnimNode::GetSliderDrawValue(std::int32_t aSliderIndex)
{
    checkMsg(0 == aSliderIndex, "0 == SliderIndex");
    return {};
}

void UAnimNode::DescribeProperties(FAnimPropertyList& aList)
{
    static_cast<void>(aList);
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
        // Each child gets this node as its parent, so a child shared by two blends keeps the one
        // initialised last.
        if (child.Anim != nullptr)
            child.Anim->InitAnim(aComponent, this);
    }
}

void UAnimNodeBlendBase::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    for (FAnimBlendChild& child : Children)
    {
        // Weights multiply on the way down: a child at 0.5 below a node at 0.4 is ticked with 0.2.
        // They are not normalised here, whereas GetBoneAtoms does normalise them for the pose.
        if (child.Anim != nullptr)
            child.Anim->TickNode(aDeltaSeconds, aTotalWeight * child.Weight);
    }
}

void UAnimNodeBlendBase::GetChildAtoms(std::size_t aChild, const USkeletalMesh& aMesh,
                                       std::vector<FBoneAtom>& aAtoms) const
{
    // An index past the end is treated like an empty child. The qualified call below is needed to
    // get the bind pose, since a plain one would run the blend's own override.
    if (aChild < Children.size() && Children[aChild].Anim != nullptr)
        Children[aChild].Anim->GetBoneAtoms(aMesh, aAtoms);
    else
        UAnimNode::GetBoneAtoms(aMesh, aAtoms);
}

void UAnimNodeBlendBase::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    // This sum only decides whether there is anything to mix; the running total further down does
    // the normalising. Negative weights count as zero, and a child without a node adds nothing.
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
    // Held while the children build their poses, so a blend among them takes the next depth
    // instead of overwriting this buffer.
    const FBlendScratch scratch;
    std::vector<FBoneAtom>& childAtoms = scratch.Atoms();
    for (const FAnimBlendChild& child : Children)
    {
        const float weight = child.Anim != nullptr ? std::max(child.Weight, 0.0f) : 0.0f;
        if (weight <= 0.0f)
            continue;
        if (first)
        {
            // The first weighted child writes straight into the result, so a blend with a single
            // active child copies and mixes nothing.
            child.Anim->GetBoneAtoms(aMesh, aAtoms);
            accumulated = weight;
            first = false;
            continue;
        }
        child.Anim->GetBoneAtoms(aMesh, childAtoms);
        // With weights 1, 1 and 2 the second child is mixed in at 1/2 and the third at 2/4, which
        // leaves shares of 1/4, 1/4 and 1/2. The weights need not sum to 1.
        accumulated += weight;
        // Mixing in the new child's share of what has been summed so far.
        const float alpha = weight / accumulated;
        for (std::size_t bone = 0; bone < aAtoms.size() && bone < childAtoms.size(); ++bone)
        {
            FBoneAtom& target = aAtoms[bone];
            const FBoneAtom& source = childAtoms[bone];
            target.Position = target.Position + (source.Position - target.Position) * alpha;
            target.Scale = target.Scale + (source.Scale - target.Scale) * alpha;
            // Slerp is applied pair by pair, so with three or more children the rotation depends
            // somewhat on their order.
            target.Orientation = FQuat::Slerp(target.Orientation, source.Orientation, alpha);
        }
    }
}

void UAnimNodeBlendBase::GetNodes(std::vector<UAnimNode*>& aNodes)
{
    // A node already listed has had its children visited or is being visited now. Stopping here,
    // and adding the node before its children, also ends the walk if a child leads back to it.
    if (std::find(aNodes.begin(), aNodes.end(), this) != aNodes.end())
        return;
    aNodes.push_back(this);
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim != nullptr)
            child.Anim->GetNodes(aNodes);
    }
}

void UAnimNodeBlendBase::OnChildConnectorsChanged()
{
    for (std::size_t index = 0; index < Children.size(); ++index)
        Children[index].Name = FName(L"Child" + std::to_wstring(index + 1));
}

void UAnimNodeBlendBase::PlayAnim(bool aLoop, float aRate, float aStartTime)
{
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim == nullptr)
            continue;
        // UAnimNode has no PlayAnim, so the class decides the cast; nodes of other kinds are
        // passed over together with what is below them. Weights are not looked at, so blended-out
        // players start as well.
        if (child.Anim->IsA(UAnimNodeSequence::StaticClass()))
            static_cast<UAnimNodeSequence*>(child.Anim)->PlayAnim(aLoop, aRate, aStartTime);
        else if (child.Anim->IsA(UAnimNodeBlendBase::StaticClass()))
            static_cast<UAnimNodeBlendBase*>(child.Anim)->PlayAnim(aLoop, aRate, aStartTime);
    }
}

void UAnimNodeBlendBase::StopAnim()
{
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim == nullptr)
            continue;
        if (child.Anim->IsA(UAnimNodeSequence::StaticClass()))
            static_cast<UAnimNodeSequence*>(child.Anim)->StopAnim();
        else if (child.Anim->IsA(UAnimNodeBlendBase::StaticClass()))
            static_cast<UAnimNodeBlendBase*>(child.Anim)->StopAnim();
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
    // Only Child2Weight jumps here; the children's own weights follow at the next tick.
    if (BlendTimeToGo == 0.0f)
        Child2Weight = Child2WeightTarget;
}

void UAnimNodeBlend::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // The weights are settled before the base class ticks the children, so they receive this
    // frame's values. With fewer than two children the fade still runs, but no child weight is
    // written.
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
    if (Children.empty())
        return;
    if (aChildIndex < 0 || static_cast<std::size_t>(aChildIndex) >= Children.size())
        aChildIndex = 0;
    ActiveChildIndex = aChildIndex;
    BlendTimeToGo = std::max(aBlendTime, 0.0f);
    // Without a blend time the weights are set at once, so a pose asked for before the next tick
    // already shows the new child. Otherwise they stay as they are and TickAnim moves them.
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
        // Every weight covers the same fraction of its remaining way, so weights that sum to 1
        // keep doing so. With 0.2 s left and a 0.05 s tick the step is 0.25: the new child goes
        // from 0 to 0.25, the old one from 1 to 0.75. A step of 1 finishes the blend and
        // afterwards holds the weights.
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

void UAnimNodeBlendList::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("ActiveChildIndex", ActiveChildIndex);
}

USkelControlBase* UAnimTree::FindSkelControl(const FName& aName) const
{
    if (aName.IsNone())
        return nullptr;
    for (const FSkelControlListHead& list : SkelControlLists)
    {
        for (USkelControlBase* control : list.Controls)
        {
            if (control != nullptr && control->ControlName == aName)
                return control;
        }
    }
    return nullptr;
}

void UAnimTree::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (const FSkelControlListHead& list : SkelControlLists)
    {
        for (USkelControlBase* control : list.Controls)
            AddReferencedObject(aObjects, control);
    }
}

void UAnimNodeSequence::SetAnimWithPriority(std::int32_t aPriority, bool aUseOverride, bool aForce,
                                            const FName& aSequence)
{
    // While SetPosition issues notifies, a request for another name is dropped, even a forced one.
    if (bIsIssuingNotifies && !(aSequence == AnimSeqName))
        return;
    UAnimSequence* found = nullptr;
    if (!aSequence.IsNone() && SkelComponent != nullptr && SkelComponent->SkeletalMesh != nullptr)
        found = SkelComponent->FindAnimSequence(aSequence);
    // No priority is compared on this path: NAME_None or a name that is not found clears the
    // animation even while it plays. The name is kept, so InitAnim and OnAnimSetsChanged can look
    // it up again.
    if (found == nullptr)
    {
        AnimSeqName = aSequence;
        AnimSeq = nullptr;
        return;
    }
    // The animation is tested here because GetAnimPriority returns a set override even without
    // one, and a leftover override could then refuse the request.
    const std::int32_t current = AnimSeq != nullptr ? GetAnimPriority() : AnimPriorityNoAnim;
    const std::int32_t requested = aUseOverride ? aPriority : found->AnimPriority;
    // Equal priorities replace: against a playing 5, a request of 4 is refused and one of 5
    // accepted. A stopped player accepts any priority.
    if (requested < current && bPlaying && !aForce)
        return;
    AnimSeqName = aSequence;
    AnimSeq = found;
    bOverrideAnimPriority = aUseOverride;
    if (aUseOverride)
        AnimPriorityOverride = aPriority;
    // The time carries over to the new sequence, which may be shorter: 2.0 s becomes 1.5 s in a
    // sequence of that length.
    CurrentTime = std::clamp(CurrentTime, 0.0f, GetAnimLength());
}

void UAnimNodeSequence::SetAnim(const FName& aSequence)
{
    const bool editing = GIsEditor && !GIsPlayInEditorWorld;
    // The 0 is never compared, because without an override the priority of the sequence found is
    // used.
    SetAnimWithPriority(0, false, aSequence.IsNone() || editing, aSequence);
}

std::int32_t UAnimNodeSequence::GetAnimPriority() const
{
    if (bOverrideAnimPriority)
        return AnimPriorityOverride;
    return AnimSeq != nullptr ? AnimSeq->AnimPriority : AnimPriorityNoAnim;
}

void UAnimNodeSequence::PlayAnim(bool aLoop, float aRate, float aStartTime)
{
    bLooping = aLoop;
    Rate = aRate;
    // The start time is clamped to the sequence and jumps there without firing the notifies in
    // between, so the animation has to be set before this call.
    SetPosition(aStartTime, false);
    PreviousTime = CurrentTime;
    bPlaying = true;
}

void UAnimNodeSequence::StopAnim()
{
    // Time and animation stay, so the pose holds where it stopped, and OnAnimEnd is not called.
    bPlaying = false;
}

void UAnimNodeSequence::OnAnimEnd(float aPlayedTime, float aExcessTime)
{
    if (ParentNode != nullptr)
        ParentNode->OnChildAnimEnd(this, aPlayedTime, aExcessTime);
}

float UAnimNodeSequence::GetGlobalPlayRate() const
{
    return AnimSeq != nullptr ? Rate * AnimSeq->RateScale : Rate;
}

float UAnimNodeSequence::GetAnimPlaybackLength() const
{
    const float rate = GetGlobalPlayRate();
    // A sequence of 3 s with Rate 2 and RateScale 0.75 plays at 1.5 and takes 2 s. A rate of zero
    // or less gives 0 instead of an infinite or negative length.
    return AnimSeq != nullptr && rate > 0.0f ? AnimSeq->SequenceLength / rate : 0.0f;
}

float UAnimNodeSequence::GetNormalizedPosition() const
{
    const float length = GetAnimLength();
    return length > 0.0f ? std::clamp(CurrentTime / length, 0.0f, 1.0f) : 0.0f;
}

float UAnimNodeSequence::GetTimeLeft() const
{
    const float rate = GetGlobalPlayRate();
    return AnimSeq != nullptr && rate > 0.0f ? std::max(GetAnimLength() - CurrentTime, 0.0f) / rate : 0.0f;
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
    bIsIssuingNotifies = true;
    for (const FAnimNotifyEvent& event : notifies)
    {
        // The start of the range is excluded and its end included, so a notify on the border of
        // two steps fires once: at 0.5 it fires in the step from 0.2 to 0.5, not in the one from
        // 0.5 to 0.8. A move backwards fires none.
        if (event.Notify != nullptr && event.Time > previous && event.Time <= CurrentTime)
            event.Notify->Notify(this);
    }
    bIsIssuingNotifies = false;
}

void UAnimNodeSequence::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    CompetingNodes.clear();
    // Names are searched from the component's root, so competitors may sit anywhere in the tree.
    // Without a root the list stays empty.
    UAnimNode* root = aComponent != nullptr ? aComponent->Animations : nullptr;
    if (root != nullptr)
    {
        for (const FName& name : CompetingNodeNames)
        {
            UAnimNode* node = root->FindAnimNode(name);
            if (node == nullptr || !node->IsA(UAnimNodeSequence::StaticClass()))
                continue;
            auto* player = static_cast<UAnimNodeSequence*>(node);
            if (std::find(CompetingNodes.begin(), CompetingNodes.end(), player) == CompetingNodes.end())
                CompetingNodes.push_back(player);
        }
    }
    // The name can be resolved only now that the base class has set the component. Forcing it
    // keeps an animation already playing from refusing.
    SetAnimWithPriority(0, false, true, AnimSeqName);
}

void UAnimNodeSequence::OnAnimSetsChanged()
{
    // The same name may now stand for another sequence or for none, and forcing lets it replace
    // one that is playing.
    SetAnimWithPriority(0, false, true, AnimSeqName);
}

void UAnimNodeSequence::CompeteWithPriority()
{
    if (AnimSeq == nullptr || !bPlaying)
        return;
    for (UAnimNodeSequence* other : CompetingNodes)
    {
        if (other == nullptr || other->AnimSeq == nullptr || !other->bPlaying)
            continue;
        const std::int32_t theirs = other->GetAnimPriority();
        const std::int32_t ours = GetAnimPriority();
        // Equal priorities leave both playing. The loop goes on after this player has stopped: at
        // 5 against 7 and 3, it stops itself and then also the 3, leaving the 7.
        if (theirs > ours)
            StopAnim();
        else if (theirs < ours)
            other->StopAnim();
    }
}

void UAnimNodeSequence::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // Comes before the time moves, so a player that loses here neither advances nor fires notifies
    // in this tick.
    CompeteWithPriority();
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
    AdvanceTime(aDeltaSeconds);
}

void UAnimNodeSequence::AdvanceTime(float aDeltaSeconds)
{
    // Updated even when stopped, so PreviousTime and CurrentTime then agree and show no movement.
    PreviousTime = CurrentTime;
    if (!bPlaying || AnimSeq == nullptr)
        return;
    const float length = AnimSeq->SequenceLength;
    const float advance = aDeltaSeconds * Rate * AnimSeq->RateScale;
    const float target = CurrentTime + advance;
    // An empty sequence stays at 0 without ending, and the fmod below never divides by zero.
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
    // Goes to the end first, so the notifies of the last stretch fire. At 0.9 of a 1 s loop with
    // an advance of 0.3, those after 0.9 up to 1.0 fire here, then those after 0 up to 0.2.
    SetPosition(length, true);
    if (bLooping)
    {
        // Whole extra loops within one frame are skipped, not replayed.
        CurrentTime = 0.0f;
        // The remainder keeps the time inside the loop: an excess of 2.2 in a 1 s sequence lands
        // at 0.2.
        SetPosition(std::fmod(excess, length), true);
        return;
    }
    // Cleared before OnAnimEnd, so a handler that starts the next animation there does not have it
    // stopped again. The excess passed on is in sequence seconds, with the rates already applied.
    bPlaying = false;
    OnAnimEnd(length, excess);
}

void UAnimNodeSequence::SampleSequence(const UAnimSequence& aSequence, float aTime, const USkeletalMesh& aMesh,
                                       FTrackMap& aMap, std::vector<FBoneAtom>& aAtoms)
{
    aAtoms.assign(aMesh.RefSkeleton.begin(), aMesh.RefSkeleton.end());
    // Tracks are found by name, so the table is rebuilt only when the mesh, the sequence or the
    // bone count differs from the last call.
    if (aMap.Mesh != &aMesh || aMap.Sequence != &aSequence || aMap.TrackOfBone.size() != aMesh.RefSkeleton.size())
    {
        aMap.TrackOfBone.resize(aMesh.RefSkeleton.size());
        for (std::size_t bone = 0; bone < aMesh.RefSkeleton.size(); ++bone)
            aMap.TrackOfBone[bone] = aSequence.FindTrack(aMesh.RefSkeleton[bone].Name);
        aMap.Mesh = &aMesh;
        aMap.Sequence = &aSequence;
    }
    // Each atom still holds its bind pose when passed in, which is what a bone without a track
    // keeps.
    for (std::size_t bone = 0; bone < aAtoms.size(); ++bone)
        aAtoms[bone] = aSequence.SampleAtom(aMap.TrackOfBone[bone], aTime, aAtoms[bone]);
}

void UAnimNodeSequence::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    if (AnimSeq == nullptr)
    {
        aAtoms.assign(aMesh.RefSkeleton.begin(), aMesh.RefSkeleton.end());
        return;
    }
    SampleSequence(*AnimSeq, CurrentTime, aMesh, mTrackMap, aAtoms);
}

FString UAnimNodeSequence::GetNodeTitle() const
{
    return NodeName.IsNone() ? AnimSeqName.ToString() : NodeName.ToString();
}

void UAnimNodeSequence::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    // AnimSeq and CompetingNodes are not described, as InitAnim finds them again from the name
    // fields.
    aList.Add("AnimSeqName", AnimSeqName);
    aList.Add("Rate", Rate);
    aList.Add("bPlaying", bPlaying);
    aList.Add("bLooping", bLooping);
    aList.Add("CompetingNodeNames", CompetingNodeNames);
}

void UAnimNodeSequence::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // CompetingNodes is not reported: its players were found in the component's tree, where blends
    // report their children.
    AddReferencedObject(aObjects, AnimSeq);
}

void appRegisterAnimClasses()
{
    // The returned classes are dropped, since the calls are made for the registration. Each base
    // class comes before those derived from it.
    UAnimNotify::StaticClass();
    UAnimNotify_Script::StaticClass();
    UAnimNode::StaticClass();
    UAnimNodeBlendBase::StaticClass();
    UAnimNodeBlend::StaticClass();
    UAnimNodeBlendList::StaticClass();
    UAnimTree::StaticClass();
    UAnimNodeSequence::StaticClass();
    appRegisterAnimClassesEx();
    appRegisterSkelControlClasses();
}
