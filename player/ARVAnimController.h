// The animation controller: script plays one-off named animations over the
// normal branch on a primary and a secondary player; the weight goes back to
// the normal branch when they end. While the owner moves faster than
// 1 unit per second the normal branch keeps half of the weight.
#pragma once

#include "platform/engine/UnAnimNode.h"

// Children: 0 the normal branch, 1 the primary player, 2 the secondary.
class UARVAnimController : public UAnimNodeBlendBase
{
    DECLARE_CLASS(UARVAnimController, UAnimNodeBlendBase, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    bool bKeepAfterEnd = false;
    bool bPlayingNamed = false;
    float BaseWeight = 1.0f;
    float PrimaryWeight = 0.0f;
    float SecondaryWeight = 0.0f;

    // The primary player after it was told to play aAnimName; null (nothing
    // done) when child 1 is not a sequence player.
    virtual UAnimNodeSequence* PlayNamedAnim(const FName& aAnimName, bool aLoop, bool aKeep);
    virtual UAnimNodeSequence* PlaySecondNamedAnim(const FName& aAnimName, bool aLoop, bool aKeep);
    // aNode becomes child 2 (null too) and plays, at no weight.
    virtual UAnimNode* PlayAnimNode(UAnimNode* aNode, bool aLoop, bool aKeep);
    virtual void ClearAnim();
    virtual void ClearSecondAnim();
    // The owner's speed, 0 without an owner.
    virtual float GetOwnerSpeed() const;

    void OnChildAnimEnd(UAnimNodeSequence* aChild, float aPlayedTime, float aExcessTime) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;

private:
    UAnimNodeSequence* PlayerAt(std::size_t aChild) const;
    UAnimNodeSequence* PlayOn(std::size_t aChild, const FName& aAnimName, bool aLoop, bool aKeep, float& aMine,
                              float& aOther);
};
