// Animation nodes: the tree a skeletal-mesh component plays its pose from.
//
// A tree is made of engine objects inside the component (or its owner): blend
// nodes with weighted children, blend lists with one active child, and
// sequence nodes that play one UAnimSequence of the component's anim sets.
// The component ticks the tree once a frame (TickNode on the root, parents
// before children), then asks it for the pose (GetBoneAtoms): a blend mixes
// its children by weight, a sequence samples its sequence at its current
// time. Notifies of a sequence fire as playback passes their time.
//
// Every sequence player carries an animation priority: a set-animation
// request of lower priority leaves a playing animation alone unless forced,
// and during its tick a playing player stops the lower of itself and each
// playing competitor named in the tree (CompetingNodeNames). The game's own
// node classes derive from these. Main thread only.
#pragma once

#include "platform/engine/UnAnimProperties.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnName.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class UAnimNodeBlendBase;
class UAnimNodeSequence;
class USkeletalMeshComponent;
class USkelControlBase;

// A notify that does nothing; the game's notifies derive from it.
class UAnimNotify : public UObject
{
    DECLARE_CLASS(UAnimNotify, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Called when aNode's playback passes the notify's time.
    virtual void Notify(UAnimNodeSequence* aNode) { static_cast<void>(aNode); }
};

// A notify that calls a script function of the mesh's owner (NotifyFunction).
class UAnimNotify_Script : public UAnimNotify
{
    DECLARE_CLASS(UAnimNotify_Script, UAnimNotify, CLASS_Intrinsic | CLASS_Transient, Engine)

    FName NotifyFunction;
};

class UAnimNode : public UObject
{
    DECLARE_CLASS(UAnimNode, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // What every tick reads and writes comes first, beside the object's own
    // fields: the name is read only by lookups.
    // The node's share of the pose at its last tick.
    float NodeTotalWeight = 0.0f;
    // The weight was above zero at the last tick.
    bool bRelevant = false;
    USkeletalMeshComponent* SkelComponent = nullptr;
    UAnimNodeBlendBase* ParentNode = nullptr;
    FName NodeName;

    // Links the node (and its children) to aComponent.
    virtual void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent);
    // Records the weight, raises the relevance hooks and runs TickAnim.
    void TickNode(float aDeltaSeconds, float aTotalWeight);
    // Advances the node by aDeltaSeconds; aTotalWeight is its share of the pose.
    virtual void TickAnim(float aDeltaSeconds, float aTotalWeight);
    // The local transform of every bone of aMesh's skeleton, in skeleton order.
    virtual void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const;
    // This node and every node below it, each once, parents first.
    virtual void GetNodes(std::vector<UAnimNode*>& aNodes);
    // The first node of that name at or below this one, or null.
    UAnimNode* FindAnimNode(const FName& aName);
    // Every node at or below this one that is aClass (or derives from it),
    // parents first.
    void GetNodesByClass(const UClass* aClass, std::vector<UAnimNode*>& aNodes);
    template <class T>
    std::vector<T*> GetNodesOfClass()
    {
        std::vector<UAnimNode*> nodes;
        GetNodesByClass(T::StaticClass(), nodes);
        std::vector<T*> result;
        result.reserve(nodes.size());
        for (UAnimNode* node : nodes)
            result.push_back(static_cast<T*>(node));
        return result;
    }
    // The node's name, or for a sequence player without one its animation's.
    virtual FString GetNodeTitle() const { return NodeName.ToString(); }

    // After the component's anim sets changed (once per node).
    virtual void OnAnimSetsChanged() {}
    // The tree's second once-per-node notification (attached meshes changed).
    virtual void OnTreeChanged() {}
    // The weight rose above zero / fell to zero.
    virtual void OnBecomeRelevant() {}
    virtual void OnCeaseRelevant() {}
    // The node may be blended away now (false: hold it while it finishes).
    virtual bool CanBlendOut() const { return true; }
    // A sequence player below finished a non-looping animation: forwarded up.
    virtual void OnChildAnimEnd(UAnimNodeSequence* aChild, float aPlayedTime, float aExcessTime);

    // The tree editor's sliders: indices other than 0 fail the check.
    virtual std::int32_t GetNumSliders() const { return 0; }
    virtual float GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex);
    virtual void HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue);
    virtual FString GetSliderDrawValue(std::int32_t aSliderIndex);

    // The settable fields of the node, for the tree files.
    virtual void DescribeProperties(FAnimPropertyList& aList);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

struct FAnimBlendChild
{
    FName Name;
    UAnimNode* Anim = nullptr;
    float Weight = 0.0f;
};

class UAnimNodeBlendBase : public UAnimNode
{
    DECLARE_CLASS(UAnimNodeBlendBase, UAnimNode, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Kept in the tree instance's object group, beside the node.
    std::vector<FAnimBlendChild, TObjectGroupAllocator<FAnimBlendChild>> Children;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    // Children mixed by weight (the weights summed to 1; none: bind pose).
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    void GetNodes(std::vector<UAnimNode*>& aNodes) override;
    // Names the children "Child1", "Child2", ... (the editor added one).
    virtual void OnChildConnectorsChanged();
    // Plays every sequence player below (the loop flag, rate and start time
    // given to each).
    virtual void PlayAnim(bool aLoop, float aRate, float aStartTime);
    // Stops every sequence player below.
    virtual void StopAnim();

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

protected:
    // The child's pose, the bind pose for an empty child.
    void GetChildAtoms(std::size_t aChild, const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const;
};

// Two children: weight 1 - Child2Weight and Child2Weight.
class UAnimNodeBlend : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimNodeBlend, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    float Child2Weight = 0.0f;
    float Child2WeightTarget = 0.0f;
    float BlendTimeToGo = 0.0f;

    // Moves Child2Weight to aTarget (clamped to 0 ... 1) over aBlendTime
    // seconds; at once when that is 0 or less.
    void SetBlendTarget(float aTarget, float aBlendTime);
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// One active child at a time, blended in over the given time.
class UAnimNodeBlendList : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimNodeBlendList, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::int32_t ActiveChildIndex = 0;
    float BlendTimeToGo = 0.0f;

    // An index outside the children makes child 0 active (none: ignored).
    virtual void SetActiveChild(std::int32_t aChildIndex, float aBlendTime);
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};

// The skeletal controls applied to one bone, in order, after the pose.
struct FSkelControlListHead
{
    FName BoneName;
    std::vector<USkelControlBase*> Controls;
    // BoneName's index on the mesh it was last looked up on: names are not
    // compared per frame.
    std::int32_t BoneIndex = -1;
    const USkeletalMesh* BoneIndexMesh = nullptr;
};

// The root node of a component's tree; it also holds the skeletal controls.
class UAnimTree : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimTree, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::vector<FSkelControlListHead> SkelControlLists;

    // The first control of that name, or null.
    USkelControlBase* FindSkelControl(const FName& aName) const;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// The lowest priority a player without an animation stands for: one above
// the lowest 32-bit value, so that a request of the lowest value loses.
inline constexpr std::int32_t AnimPriorityNoAnim = std::numeric_limits<std::int32_t>::min() + 1;

class UAnimNodeSequence : public UAnimNode
{
    DECLARE_CLASS(UAnimNodeSequence, UAnimNode, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The fields of every tick first, the names after them.
    // Found in the component's anim sets by SetAnim (null: bind pose).
    UAnimSequence* AnimSeq = nullptr;
    float Rate = 1.0f;
    // Seconds into the sequence.
    float CurrentTime = 0.0f;
    float PreviousTime = 0.0f;
    bool bPlaying = false;
    bool bLooping = false;
    // Set while notifies are issued: the animation may not change then.
    bool bIsIssuingNotifies = false;
    bool bOverrideAnimPriority = false;
    std::int32_t AnimPriorityOverride = 0;

    // The players of CompetingNodeNames found at the last initialisation
    // (not owned).
    std::vector<UAnimNodeSequence*> CompetingNodes;
    FName AnimSeqName;
    // Players this one competes with, by node name (from the tree file).
    std::vector<FName> CompetingNodeNames;

    // The set-animation step with priorities: a request of lower priority
    // than a playing animation is refused unless aForce. Leaves playing
    // flag, time and rate alone.
    void SetAnimWithPriority(std::int32_t aPriority, bool aUseOverride, bool aForce, const FName& aSequence);
    // SetAnimWithPriority(0, no override, forced only for NAME_None or while
    // the editor runs without a game, aSequence).
    virtual void SetAnim(const FName& aSequence);
    // The override when set, else the animation's own priority (asked only
    // of a player with an animation; AnimPriorityNoAnim without one).
    std::int32_t GetAnimPriority() const;
    virtual void PlayAnim(bool aLoop = false, float aRate = 1.0f, float aStartTime = 0.0f);
    virtual void StopAnim();
    // Called when a non-looping sequence reaches its end; tells the parent.
    virtual void OnAnimEnd(float aPlayedTime, float aExcessTime);
    void SetPosition(float aNewTime, bool aFireNotifies);
    float GetAnimLength() const { return AnimSeq != nullptr ? AnimSeq->SequenceLength : 0.0f; }
    // The play length at the current rates (seconds), 0 without an animation.
    float GetAnimPlaybackLength() const;
    // CurrentTime over the length, 0 ... 1.
    float GetNormalizedPosition() const;
    float GetGlobalPlayRate() const;
    float GetTimeLeft() const;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void OnAnimSetsChanged() override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const override;
    FString GetNodeTitle() const override;
    void DescribeProperties(FAnimPropertyList& aList) override;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // Which track of a sequence each bone of a mesh reads.
    struct FTrackMap
    {
        const USkeletalMesh* Mesh = nullptr;
        const UAnimSequence* Sequence = nullptr;
        std::vector<std::int32_t> TrackOfBone;
    };
    // aSequence sampled at aTime into aAtoms (bind pose for bones without a
    // track), with the track map cached in aMap.
    static void SampleSequence(const UAnimSequence& aSequence, float aTime, const USkeletalMesh& aMesh,
                               FTrackMap& aMap, std::vector<FBoneAtom>& aAtoms);

protected:
    // The engine's advance of time (without the competition).
    void AdvanceTime(float aDeltaSeconds);
    // The competition with CompetingNodes (the first step of the tick).
    void CompeteWithPriority();

private:
    // Which track of AnimSeq each bone of the mesh reads, made once per
    // (mesh, sequence) pair: names are not compared per frame.
    mutable FTrackMap mTrackMap;
};

// Registers the engine's node and control classes (tree files name them).
void appRegisterAnimClasses();
