// Animation nodes: the tree a skeletal-mesh component plays its pose from.
//
// A tree is made of engine objects inside the component (or its owner): blend
// nodes with weighted children, blend lists with one active child, and
// sequence nodes that play one UAnimSequence of the component's anim sets.
// The component ticks the tree once a frame (TickAnim), then asks it for the
// pose (GetBoneAtoms): a blend mixes its children by weight, a sequence
// samples its sequence at its current time. Notifies of a sequence fire as
// playback passes their time. The game's own node classes derive from these.
// Main thread only.
#pragma once

#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnName.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <vector>

class UAnimNodeBlendBase;
class UAnimNodeSequence;
class USkeletalMeshComponent;

// A notify that does nothing; the game's notifies derive from it.
class UAnimNotify : public UObject
{
    DECLARE_CLASS(UAnimNotify, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Called when aNode's playback passes the notify's time.
    virtual void Notify(UAnimNodeSequence* aNode) { static_cast<void>(aNode); }
};

class UAnimNode : public UObject
{
    DECLARE_CLASS(UAnimNode, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FName NodeName;
    USkeletalMeshComponent* SkelComponent = nullptr;
    UAnimNodeBlendBase* ParentNode = nullptr;

    // Links the node (and its children) to aComponent.
    virtual void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent);
    // Advances the node by aDeltaSeconds; aTotalWeight is its share of the pose.
    virtual void TickAnim(float aDeltaSeconds, float aTotalWeight);
    // The local transform of every bone of aMesh's skeleton, in skeleton order.
    virtual void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FMeshBone>& aAtoms) const;
    // This node and every node below it, each once, parents first.
    virtual void GetNodes(std::vector<UAnimNode*>& aNodes);
    // The first node of that name at or below this one, or null.
    UAnimNode* FindAnimNode(const FName& aName);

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

    std::vector<FAnimBlendChild> Children;

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    // Children mixed by weight (the weights summed to 1; none: bind pose).
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FMeshBone>& aAtoms) const override;
    void GetNodes(std::vector<UAnimNode*>& aNodes) override;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    mutable std::vector<FMeshBone> mChildAtoms;
};

// Two children: weight 1 - Child2Weight and Child2Weight.
class UAnimNodeBlend : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimNodeBlend, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    float Child2Weight = 0.0f;
    float Child2WeightTarget = 0.0f;
    float BlendTimeToGo = 0.0f;

    // Moves Child2Weight to aTarget (0 ... 1) over aBlendTime seconds.
    void SetBlendTarget(float aTarget, float aBlendTime);
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// One active child at a time, blended in over the given time.
class UAnimNodeBlendList : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimNodeBlendList, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)

    std::int32_t ActiveChildIndex = 0;
    float BlendTimeToGo = 0.0f;

    // An index outside the children is ignored.
    virtual void SetActiveChild(std::int32_t aChildIndex, float aBlendTime);
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

// The root node of a component's tree.
class UAnimTree : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UAnimTree, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, Engine)
};

class UAnimNodeSequence : public UAnimNode
{
    DECLARE_CLASS(UAnimNodeSequence, UAnimNode, CLASS_Intrinsic | CLASS_Transient, Engine)

    FName AnimSeqName;
    // Found in the component's anim sets by SetAnim (null: bind pose).
    UAnimSequence* AnimSeq = nullptr;
    float Rate = 1.0f;
    // Seconds into the sequence.
    float CurrentTime = 0.0f;
    bool bPlaying = false;
    bool bLooping = false;

    // Looks aSequence up in the component's anim sets (last set first).
    virtual void SetAnim(const FName& aSequence);
    virtual void PlayAnim(bool aLoop = false, float aRate = 1.0f, float aStartTime = 0.0f);
    virtual void StopAnim();
    // Called when a non-looping sequence reaches its end.
    virtual void OnAnimEnd(float aPlayedTime, float aExcessTime);
    void SetPosition(float aNewTime, bool aFireNotifies);
    float GetAnimLength() const { return AnimSeq != nullptr ? AnimSeq->SequenceLength : 0.0f; }

    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FMeshBone>& aAtoms) const override;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    // Which track of AnimSeq each bone of the mesh reads, made once per
    // (mesh, sequence) pair: names are not compared per frame.
    mutable const USkeletalMesh* mMappedMesh = nullptr;
    mutable const UAnimSequence* mMappedSequence = nullptr;
    mutable std::vector<std::int32_t> mTrackOfBone;
};
