/*
 * Lets the animations that are playing decide which branch or control wins. A player counts only
 * while it has a sequence and is playing. One chooser compares the priorities of its direct
 * children, another watches players gathered below its two children and drives blend nodes
 * elsewhere in the tree to match, and the skeletal control contests its priority with named
 * players. The gathered lists hold plain pointers into the tree, so they have to be rebuilt with
 * it before the next tick uses them.
 */
#include "player/ARVAnim_Choosers.h"

#include "platform/engine/UnActorComponent.h"

#include <algorithm>

namespace
{
    UAnimNodeSequence* AsPlayer(UAnimNode* aNode)
    {
        return aNode != nullptr && aNode->IsA(UAnimNodeSequence::StaticClass()) ? static_cast<UAnimNodeSequence*>(aNode)
                                                                                : nullptr;
    }

    bool PlaysWithAnim(const UAnimNodeSequence* aPlayer)
    {
        return aPlayer != nullptr && aPlayer->AnimSeq != nullptr && aPlayer->bPlaying;
    }

    bool AnyPlays(const std::vector<UAnimNodeSequence*>& aPlayers)
    {
        return std::any_of(aPlayers.begin(), aPlayers.end(), &PlaysWithAnim);
    }

    // The players below aChild whose titles match aNames (all when empty).
    void GatherWatched(UAnimNode* aChild, const std::vector<FString>& aNames, std::vector<UAnimNodeSequence*>& aOut)
    {
        aOut.clear();
        if (aChild == nullptr)
            return;
        for (UAnimNodeSequence* player : aChild->GetNodesOfClass<UAnimNodeSequence>())
        {
            if (aNames.empty() || ARVAnimNamesMatch(player->GetNodeTitle(), aNames))
                aOut.push_back(player);
        }
    }
}

// The active child defends its place with its own priority, or with AnimPriorityNoAnim when it is
// not playing. Children that are not sequence players are passed over, and when nothing plays the
// active child stays.
void UARVAnim_PriorityChooser::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    std::int32_t best = ActiveChildIndex;
    std::int32_t bestPriority = AnimPriorityNoAnim;
    UAnimNodeSequence* bestPlayer = nullptr;
    if (ActiveChildIndex >= 0 && static_cast<std::size_t>(ActiveChildIndex) < Children.size())
    {
        bestPlayer = AsPlayer(Children[static_cast<std::size_t>(ActiveChildIndex)].Anim);
        if (PlaysWithAnim(bestPlayer))
            bestPriority = bestPlayer->GetAnimPriority();
    }
    for (std::size_t index = 0; index < Children.size(); ++index)
    {
        if (static_cast<std::int32_t>(index) == ActiveChildIndex)
            continue;
        UAnimNodeSequence* player = AsPlayer(Children[index].Anim);
        if (!PlaysWithAnim(player))
            continue;
        const std::int32_t priority = player->GetAnimPriority();
        if (priority < bestPriority)
            continue;
        const bool higher = priority > bestPriority || best < 0;
        // On equal priority the animation that is less far along wins. An active child at 1.5 s
        // yields to one of the same priority at 0.2 s, but not the other way round; equal times
        // change nothing.
        const bool newer = priority == bestPriority && bestPlayer != nullptr && bestPlayer->bPlaying &&
                           bestPlayer->CurrentTime > player->CurrentTime;
        if (higher || newer)
        {
            best = static_cast<std::int32_t>(index);
            bestPriority = priority;
            bestPlayer = player;
        }
    }
    // Switched before the base tick, so that tick already works with the new child.
    if (best != ActiveChildIndex)
        SetActiveChildWithItsTime(best);
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_MaskChooser::SetMasks(float aValue)
{
    for (UAnimNodeBlend* mask : MaskNodes)
        mask->SetBlendTarget(std::clamp(aValue, 0.0f, 1.0f), MaskBlendTime);
}

void UARVAnim_MaskChooser::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    MaskNodes.clear();
    UAnimNode* root = aComponent != nullptr ? aComponent->Animations : nullptr;
    // Empty MaskNames drive no blend node, whereas empty WatchNames watch every player below a
    // child. The search starts at the root because the masks may lie outside this node's own
    // branch.
    if (root != nullptr && !MaskNames.empty())
    {
        for (UAnimNodeBlend* blend : root->GetNodesOfClass<UAnimNodeBlend>())
        {
            if (ARVAnimNamesMatch(blend->GetNodeTitle(), MaskNames))
                MaskNodes.push_back(blend);
        }
    }
    GatherWatched(Children.size() > 1 ? Children[1].Anim : nullptr, WatchNames, Child1Players);
    GatherWatched(!Children.empty() ? Children[0].Anim : nullptr, WatchNames, Child0Players);
}

// Child 1 is asked first and so wins when players of both children run. With nothing playing, a
// negative DefaultMask leaves the last choice standing.
void UARVAnim_MaskChooser::ChooseByPlayers()
{
    if (AnyPlays(Child1Players))
    {
        SetMasks(1.0f);
        SetActiveChild(1, MaskBlendTime);
    }
    else if (AnyPlays(Child0Players))
    {
        SetMasks(0.0f);
        SetActiveChild(0, MaskBlendTime);
    }
    else if (DefaultMask >= 0.0f)
    {
        SetMasks(DefaultMask);
        // The cast drops the fraction: a DefaultMask of 0.5 sets the masks halfway but activates
        // child 0, and only from 1 on is it child 1.
        SetActiveChild(static_cast<std::int32_t>(DefaultMask), MaskBlendTime);
    }
}

void UARVAnim_MaskChooser::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
    ChooseByPlayers();
}

void UARVAnim_MaskChooser::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("WatchNames", WatchNames);
    aList.Add("MaskNames", MaskNames);
    aList.Add("MaskBlendTime", MaskBlendTime);
    aList.Add("DefaultMask", DefaultMask);
}

void UARVAnim_SkelControlBasePriority::ActivatePriority(std::int32_t aPriority, bool aUseOverride)
{
    PriorityOverride = aPriority;
    bUsePriorityOverride = aUseOverride;
    bPriorityActive = true;
}

void UARVAnim_SkelControlBasePriority::DeactivatePriority()
{
    bPriorityActive = false;
}

// The caller must have checked that Animations is not null. Names that lead to no sequence player
// are left out, and the tree and its InitTag are noted so that a later tick can tell when the list
// is out of date.
void UARVAnim_SkelControlBasePriority::GatherPriorityNodes(USkeletalMeshComponent& aComponent)
{
    PriorityNodes.clear();
    for (const FName& name : PriorityNodeNames)
    {
        if (UAnimNodeSequence* player = AsPlayer(aComponent.Animations->FindAnimNode(name)))
            PriorityNodes.push_back(player);
    }
    mGatheredTree = aComponent.Animations;
    mGatheredInitTag = aComponent.InitTag;
}

void UARVAnim_SkelControlBasePriority::TickSkelControl(float aDeltaSeconds, USkeletalMeshComponent* aComponent)
{
    if (aComponent != nullptr && aComponent->Animations != nullptr)
    {
        const bool editing = GIsEditor && !GIsPlayInEditorWorld;
        // The tag is compared as well as the pointer, because the same tree can be initialised
        // again.
        const bool rebuilt = mGatheredTree != aComponent->Animations || mGatheredInitTag != aComponent->InitTag;
        if (editing || !bPriorityNodesFound || rebuilt)
        {
            GatherPriorityNodes(*aComponent);
            // While editing, the flag stays false and the players are gathered on each tick, so
            // changes to the tree or the names show at once.
            bPriorityNodesFound = !editing;
        }
        if (bPriorityActive)
        {
            for (UAnimNodeSequence* player : PriorityNodes)
            {
                if (!PlaysWithAnim(player))
                    continue;
                const std::int32_t theirs = player->GetAnimPriority();
                const std::int32_t ours = GetEffectivePriority();
                // The lower side gives way. With ours at 3, a player at 5 deactivates the control,
                // a player at 1 is stopped, and one at 3 runs on beside it.
                if (ours < theirs)
                    DeactivatePriority();
                else if (theirs < ours)
                    player->StopAnim();
            }
        }
    }
    // Runs after the contest and in every case, even without a component or tree.
    Super::TickSkelControl(aDeltaSeconds, aComponent);
}

void UARVAnim_SkelControlBasePriority::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("PriorityNodeNames", PriorityNodeNames);
    aList.Add("Priority", Priority);
}
