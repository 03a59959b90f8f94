// Choosing by priority and by playing state: the priority chooser shows the
// playing child of highest priority; the mask chooser follows which of its
// branches has a playing watched player and drives named mask blends to
// match; the priority control is a skeletal control that competes with
// named sequence players by priority.
#pragma once

#include "platform/engine/UnSkelControl.h"
#include "player/ARVAnim_BlendList.h"

class UARVAnim_PriorityChooser : public UARVAnim_BlendList
{
    DECLARE_CLASS(UARVAnim_PriorityChooser, UARVAnim_BlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
};

class UARVAnim_MaskChooser : public UAnimNodeBlendList
{
    DECLARE_CLASS(UARVAnim_MaskChooser, UAnimNodeBlendList, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // Names of the players to watch (case ignored); empty: every player.
    std::vector<FString> WatchNames;
    std::vector<UAnimNodeSequence*> Child1Players;
    std::vector<UAnimNodeSequence*> Child0Players;
    std::vector<FString> MaskNames;
    std::vector<UAnimNodeBlend*> MaskNodes;
    // Seconds, of the children and of the masks.
    float MaskBlendTime = 0.2f;
    // Mask value and child used when no watched player plays; negative: none.
    float DefaultMask = -1.0f;

    void SetMasks(float aValue);
    void InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent) override;
    void TickAnim(float aDeltaSeconds, float aTotalWeight) override;
    void DescribeProperties(FAnimPropertyList& aList) override;

protected:
    // The chooser's own choice, without the engine list's tick.
    void ChooseByPlayers();
};

class UARVAnim_SkelControlBasePriority : public USkelControlBase
{
    DECLARE_CLASS(UARVAnim_SkelControlBasePriority, USkelControlBase, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    std::vector<FName> PriorityNodeNames;
    std::vector<UAnimNodeSequence*> PriorityNodes;
    bool bPriorityNodesFound = false;
    bool bPriorityActive = false;
    bool bUsePriorityOverride = false;
    std::int32_t Priority = 0;
    std::int32_t PriorityOverride = 0;

    virtual void ActivatePriority(std::int32_t aPriority, bool aUseOverride);
    virtual void DeactivatePriority();
    std::int32_t GetEffectivePriority() const { return bUsePriorityOverride ? PriorityOverride : Priority; }
    void TickSkelControl(float aDeltaSeconds, USkeletalMeshComponent* aComponent) override;
    void DescribeProperties(FAnimPropertyList& aList) override;

private:
    void GatherPriorityNodes(USkeletalMeshComponent& aComponent);
    // The tree and its initialisation the list was gathered from: a tree
    // rebuilt for a new appearance is gathered again.
    const UAnimNode* mGatheredTree = nullptr;
    std::int32_t mGatheredInitTag = -1;
};
