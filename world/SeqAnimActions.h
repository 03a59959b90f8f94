// The level-script actions that play animations on a character. They play
// on an engine sequence node of the target's mesh: the node of the action's
// node name in the mesh's animation tree, else the mesh's own sequence
// player. Blend settings and priorities wait for the game's own animation
// nodes (its sequence-list player and blend nodes). Main thread only.
#pragma once

#include "platform/engine/UnSequence.h"

#include <cstdint>

class APawn;
class UAnimNodeSequence;
class USkeletalMeshComponent;

class USeqAct_PlayAnimationBase : public USequenceAction
{
    DECLARE_CLASS(USeqAct_PlayAnimationBase, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;

    // The node that plays (searched in the target's animation tree).
    FName SequenceListNodeName;
    std::int32_t Priority = 0;

protected:
    struct FTarget
    {
        APawn* Pawn = nullptr;
        USkeletalMeshComponent* Mesh = nullptr;
    };
    // The first "Target" object that is a pawn with a skeletal mesh, or a
    // skeletal mesh component of a pawn.
    bool FindTarget(FTarget& aTarget) const;
    // The tree's node of SequenceListNodeName, else the mesh's own player.
    UAnimNodeSequence* FindNode(const FTarget& aTarget) const;
    // Starts aAnimation once (no loop, rate 1) on the target's node.
    void Play(const FTarget& aTarget, const FName& aAnimation) const;
    // Plays aAnimation when the mesh has it; true (aRemaining its length)
    // when the node now plays it.
    bool Start(const FTarget& aTarget, const FName& aAnimation, float& aRemaining) const;
};

// Plays one animation. Inputs: 0 play, 1 stop. Outputs: 0 started, 1
// failed, stopped or cut off, 3 finished.
class USeqAct_PlayOneShot : public USeqAct_PlayAnimationBase
{
    DECLARE_CLASS(USeqAct_PlayOneShot, USeqAct_PlayAnimationBase, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::uint32_t FlagFailed = 0x4;

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;
    // The script stopped: an animation of this action still playing stops.
    void CleanUp() override;

    FName AnimName;
    std::uint32_t Flags = 0;
    float RemainingTime = 0.0f;

private:
    // The input of the impulse the next update handles; -1: none.
    std::int32_t mPendingInput = -1;
};

// Plays a begin animation, then holds a looping idle animation until input
// 2 asks for the end animation. Inputs: 0 begin, 1 stop, 2 end. Outputs: 0
// started, 1 failed, stopped or cut off, 3 finished. On the engine's node
// the three play one after the other (the game's sequence-list player will
// hold the idle entry itself).
class USeqAct_PlayBIE : public USeqAct_PlayAnimationBase
{
    DECLARE_CLASS(USeqAct_PlayBIE, USeqAct_PlayAnimationBase, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::uint32_t FlagEnding = 0x4;
    static constexpr std::uint32_t FlagFailed = 0x8;

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;
    void CleanUp() override;

    FName BeginAnimName;
    FName IdleAnimName;
    FName EndAnimName;
    std::uint32_t Flags = 0;
    float RemainingTime = 0.0f;

private:
    bool IsOwnAnimation(const FName& aName) const;
    void Fail();
    std::int32_t mPendingInput = -1;
};
