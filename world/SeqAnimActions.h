// The level-script actions that play animations on a character: on the
// game's sequence-list player of the target pawn's animation tree, with the
// action's blend settings applied to the tree's blend nodes while the
// animation plays, and the animations' priorities respected. The recoil
// action also runs the weapon recoil control. Main thread only.
//
// The pawn keeps no maps of its tracked nodes here (its body set names
// none), so a node is found only by searching the tree: the search-tree
// flags of the action and of its blend entries must be set.
#pragma once

#include "player/ARVAnim_SequenceListPlayer.h"
#include "player/ARVSkelControlWeaponRecoil.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnNatives.h"
#include "platform/engine/UnSequence.h"

#include <cstdint>
#include <vector>

class AARVGamePawn;
class UAnimSequence;
class USkeletalMeshComponent;

// One blend node's weight (a simple blend) or active child (a blend list)
// while the animation plays (start) and after it (end).
struct FPlayAnimBlendEntry
{
    static constexpr std::uint32_t SearchTree = 0x1;
    // Override flags: the start value from the action, the end blend time
    // from the action.
    static constexpr std::uint32_t OverrideStartValue = 0x1;
    static constexpr std::uint32_t OverrideEndBlendTime = 0x2;

    std::uint32_t Flags = 0;
    FName NodeName;
    float StartValue = 0.0f;
    float EndValue = 0.0f;
    float StartBlendTime = 0.0f;
    float EndBlendTime = 0.0f;
    std::uint32_t OverrideFlags = 0;
};

class USeqAct_PlayAnimationBase : public USequenceAction
{
    DECLARE_CLASS(USeqAct_PlayAnimationBase, USequenceAction, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)
    // PlayFlags.
    static constexpr std::uint32_t FlagSearchTree = 0x1;
    static constexpr std::uint32_t FlagOwnPriority = 0x2;

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    // The script stopped: while active, an own animation still playing on
    // the node is stopped and the end blends are applied.
    void CleanUp() override;

    std::vector<FPlayAnimBlendEntry> BlendSettings;
    float StartValueOverride = 0.0f;
    float EndBlendTimeOverride = 0.0f;
    // The sequence-list player that plays.
    FName SequenceListNodeName;
    std::uint32_t PlayFlags = 0;
    // Used with FlagOwnPriority.
    std::int32_t Priority = 0;

protected:
    struct FTarget
    {
        AARVGamePawn* Pawn = nullptr;
        USkeletalMeshComponent* Mesh = nullptr;
    };
    // The first "Target" object that is a game pawn with a mesh that has an
    // animation tree, or such a pawn's skeletal mesh component.
    bool FindTarget(FTarget& aTarget) const;
    // The target's sequence-list player of SequenceListNodeName, or null.
    UARVAnim_SequenceListPlayer* FindListNode(const FTarget& aTarget) const;
    // The node of that name and kind: the one the pawn filed for its tree, else
    // (with aSearchTree) the one of that kind (or derived) in the tree.
    static UAnimNode* FindNode(const FTarget& aTarget, const FName& aName, bool aSearchTree, const UClass* aKind);
    void ApplyStartBlends(const FTarget& aTarget) const;
    void ApplyEndBlends(const FTarget& aTarget) const;
    // The end blends on the target found again, unless KeepsBlends.
    void RestoreBlends() const;
    virtual bool KeepsBlends() const { return false; }
    // Whether the node plays this action's own animation (CleanUp's test).
    virtual bool IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const;
    // The priority a request of aSequence has: the action's with
    // FlagOwnPriority, else the animation's own.
    std::int32_t RequestPriority(const UAnimSequence& aSequence) const;
    // False when the node plays (or holds) an animation of higher priority
    // than a request of aSequence.
    bool PriorityAllows(const UARVAnim_SequenceListPlayer& aNode, const UAnimSequence& aSequence) const;
    // Fills the node's list and starts it (with the action's priority under
    // FlagOwnPriority).
    void PlayList(UARVAnim_SequenceListPlayer& aNode, std::vector<FSequenceListEntry> aEntries) const;
    // Lets a list held on its hold entry go on with the next entry.
    static void ReleaseHold(UARVAnim_SequenceListPlayer& aNode);
    static bool AnimationsPaused(const FTarget& aTarget);

    // The input of the impulse the next update handles; -1: none.
    std::int32_t mPendingInput = -1;

private:
    void ApplyBlends(const FTarget& aTarget, bool aStart) const;
};

// Plays one animation. Inputs: 0 play, 1 stop. Outputs: 0 started, 1
// failed, stopped or cut off, 3 finished.
class USeqAct_PlayOneShot : public USeqAct_PlayAnimationBase
{
    DECLARE_CLASS(USeqAct_PlayOneShot, USeqAct_PlayAnimationBase, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::uint32_t FlagKeepBlends = 0x2;
    static constexpr std::uint32_t FlagFailed = 0x4;

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;

    FName AnimName;
    std::uint32_t Flags = 0;
    float RemainingTime = 0.0f;

protected:
    bool KeepsBlends() const override { return (Flags & FlagKeepBlends) != 0; }
    bool IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const override;
};

// Plays a begin animation, then holds a looping idle animation until input
// 2 asks for the end animation. Inputs: 0 begin, 1 stop, 2 end. Outputs: 0
// started, 1 failed, stopped or cut off, 3 finished.
class USeqAct_PlayBIE : public USeqAct_PlayAnimationBase
{
    DECLARE_CLASS(USeqAct_PlayBIE, USeqAct_PlayAnimationBase, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::uint32_t FlagKeepBlends = 0x2;
    static constexpr std::uint32_t FlagEnding = 0x4;
    static constexpr std::uint32_t FlagFailed = 0x8;

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;

    FName BeginAnimName;
    FName IdleAnimName;
    FName EndAnimName;
    std::uint32_t Flags = 0;
    float RemainingTime = 0.0f;

protected:
    bool KeepsBlends() const override { return (Flags & FlagKeepBlends) != 0; }
    // The node plays (or holds) this action's list on one of its entries.
    bool IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const override;

private:
    void Fail();
    // Release, stop, and the end blends unless kept.
    void Abandon(UARVAnim_SequenceListPlayer& aNode);
};

// A recoil description: the two curves of the weapon recoil control, how
// long and how strong, and the control it runs on.
class URecoil : public UObject
{
    DECLARE_CLASS(URecoil, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FRecoilCurve TranslationCurve;
    FRecoilCurve RotationCurve;
    // Seconds.
    float Duration = 0.0f;
    float Strength = 1.0f;
    FName RecoilControlName;
    // Bit 0: the control's first flag (kept; the control has no such flag here).
    std::uint32_t Flags = 0;

    // The recoil as one map value, its curves as groups of nested vectors:
    // "(TranslationCurve=(Amplitude=(X=..,Y=..,Z=..),Frequency=(..),
    // Phase=(..),Offset=(..),BlendInTime=..,BlendOutTime=..),
    // RotationCurve=(..),Duration=..,Strength=..,ControlName=..,Flags=..)".
    // ImportText leaves the object as it was when the text is refused.
    bool ImportText(const FString& aText);
    FString ExportText() const;
};

// Runs a weapon recoil on the target's recoil control, with an optional
// animation on the sequence-list player. Inputs: 0 play, 1 stop. Outputs: 0
// played, 1 stopped, 3 finished.
class USeqAct_PlayRecoil : public USeqAct_PlayAnimationBase
{
    DECLARE_CLASS(USeqAct_PlayRecoil, USeqAct_PlayAnimationBase, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::uint32_t FlagKeepBlends = 0x2;
    static constexpr std::uint32_t FlagControlFlag = 0x4;
    // InternalFlags.
    static constexpr std::uint32_t FlagStopped = 0x1;

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    FName RecoilControlName;
    float Strength = 1.0f;
    std::uint32_t Flags = 0;
    // The inline recoil: frequency first in each group.
    FVector TranslationFrequency;
    FVector TranslationAmplitude;
    FVector TranslationPhase;
    FVector TranslationOffset;
    FVector RotationFrequency;
    FVector RotationAmplitude;
    FVector RotationPhase;
    FVector RotationOffset;
    float TranslationBlendIn = 0.0f;
    float TranslationBlendOut = 0.0f;
    float RotationBlendIn = 0.0f;
    float RotationBlendOut = 0.0f;
    FName AnimName;
    std::uint32_t InternalFlags = 0;
    float Duration = 0.0f;
    float RemainingTime = 0.0f;
    // When set, its control name, curves, strength and duration are used;
    // the map names it inline ("Recoil=", URecoil::ImportText).
    URecoil* Recoil = nullptr;

protected:
    bool KeepsBlends() const override { return (Flags & FlagKeepBlends) != 0; }
    bool IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const override;

private:
    UARVSkelControlWeaponRecoil* FindControl(const FTarget& aTarget) const;
    void Play(const FTarget& aTarget);
};

// Calls a script native (UnNatives.h) on each "Target" object, or, with
// NodeName, on the node of that name in the target pawn's (or skeletal
// mesh's) animation tree: the level script's way to the game's natives, for
// instance a named animation on the controller ("PlayNamedAnim" on the
// node "Controller", Arguments "wave,false,false"). Arguments are constants,
// comma-separated: True/False, whole numbers, decimals, names, sound event
// paths ("PlaySound" on an actor: "Game/UI/Click,False,False,True"). Input 0;
// output 0 when a native was called, else 1.
class USeqAct_CallNative : public USequenceAction
{
    DECLARE_CLASS(USeqAct_CallNative, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)

    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    // The constants of aText in order (flags, numbers, names and sound event
    // paths); false for one that is none of them.
    static bool ParseArguments(const FString& aText, std::vector<FNativeValue>& aOut);

    FName FunctionName;
    FName NodeName;
    FString Arguments;
};
