/*
 * Keeps three weights, for the normal branch and two one-off players, and copies them to the
 * children on each tick. Starting a named animation takes the weight from the normal branch.
 * Clearing it, by call or when the sequence ends, hands the weight to the other player if that one
 * has any, else back to the branch.
 */
#include "player/ARVAnimController.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"

UAnimNodeSequence* UARVAnimController::PlayerAt(std::size_t aChild) const
{
    // An index past the children, an empty slot and a node of another kind all give null, which
    // the callers take as nothing to do.
    UAnimNode* node = aChild < Children.size() ? Children[aChild].Anim : nullptr;
    return node != nullptr && node->IsA(UAnimNodeSequence::StaticClass()) ? static_cast<UAnimNodeSequence*>(node) : nullptr;
}

UAnimNodeSequence* UARVAnimController::PlayOn(std::size_t aChild, const FName& aAnimName, bool aLoop, bool aKeep,
                                              float& aMine, float& aOther)
{
    UAnimNodeSequence* player = PlayerAt(aChild);
    if (player == nullptr)
        return nullptr;
    bKeepAfterEnd = aKeep;
    player->SetAnim(aAnimName);
    player->PlayAnim(aLoop, 1.0f, 0.0f);
    bPlayingNamed = true;
    aMine = 1.0f;
    // If the other player still has weight, the two share it: starting the secondary while the
    // primary is at 1 leaves both at 0.5.
    if (aOther > 0.0f)
        aMine = aOther = 0.5f;
    BaseWeight = 0.0f;
    return player;
}

UAnimNodeSequence* UARVAnimController::PlayNamedAnim(const FName& aAnimName, bool aLoop, bool aKeep)
{
    return PlayOn(1, aAnimName, aLoop, aKeep, PrimaryWeight, SecondaryWeight);
}

UAnimNodeSequence* UARVAnimController::PlaySecondNamedAnim(const FName& aAnimName, bool aLoop, bool aKeep)
{
    return PlayOn(2, aAnimName, aLoop, aKeep, SecondaryWeight, PrimaryWeight);
}

UAnimNode* UARVAnimController::PlayAnimNode(UAnimNode* aNode, bool aLoop, bool aKeep)
{
    if (Children.size() < 3)
        Children.resize(3);
    Children[2].Anim = aNode;
    if (aNode == nullptr)
        return nullptr;
    // A node put in at run time has to be bound to this component and parent before it can play.
    aNode->InitAnim(SkelComponent, this);
    bKeepAfterEnd = aKeep;
    if (aNode->IsA(UAnimNodeSequence::StaticClass()))
        static_cast<UAnimNodeSequence*>(aNode)->PlayAnim(aLoop, 1.0f, 0.0f);
    else if (aNode->IsA(UAnimNodeBlendBase::StaticClass()))
        static_cast<UAnimNodeBlendBase*>(aNode)->PlayAnim(aLoop, 1.0f, 0.0f);
    SecondaryWeight = 0.0f;
    PrimaryWeight = 0.0f;
    BaseWeight = 1.0f;
    return aNode;
}

void UARVAnimController::ClearAnim()
{
    UAnimNodeSequence* player = PlayerAt(1);
    if (player == nullptr)
        return;
    player->StopAnim();
    // The freed weight goes to the secondary player if it was in use, so 0.5 and 0.5 becomes 0 and
    // 1; otherwise the normal branch takes over.
    if (SecondaryWeight > 0.0f)
        SecondaryWeight = 1.0f;
    else
        BaseWeight = 1.0f;
    PrimaryWeight = 0.0f;
}

void UARVAnimController::ClearSecondAnim()
{
    UAnimNodeSequence* player = PlayerAt(2);
    if (player == nullptr)
        return;
    player->StopAnim();
    if (PrimaryWeight > 0.0f)
        PrimaryWeight = 1.0f;
    else
        BaseWeight = 1.0f;
    SecondaryWeight = 0.0f;
}

float UARVAnimController::GetOwnerSpeed() const
{
    const AActor* owner = SkelComponent != nullptr ? SkelComponent->Owner : nullptr;
    return owner != nullptr ? owner->Velocity.Size() : 0.0f;
}

void UARVAnimController::OnChildAnimEnd(UAnimNodeSequence* aChild, float aPlayedTime, float aExcessTime)
{
    // Reset even when the animation is kept: its weight then stays, but the sharing with the
    // normal branch while moving ends.
    bPlayingNamed = false;
    if (aChild != nullptr && aChild == PlayerAt(1) && !bKeepAfterEnd)
        ClearAnim();
    if (aChild != nullptr && aChild == PlayerAt(2) && !bKeepAfterEnd)
        ClearSecondAnim();
    Super::OnChildAnimEnd(aChild, aPlayedTime, aExcessTime);
}

void UARVAnimController::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    float weights[3] = {BaseWeight, PrimaryWeight, SecondaryWeight};
    // With BaseWeight 0 the results still add up to 1: a primary at 1 becomes 0.5 with 0.5 for the
    // branch, and two players at 0.5 become 0.25 each. The stored weights are not changed, so
    // standing still restores the full pose.
    if (GetOwnerSpeed() > 1.0f && bPlayingNamed)
    {
        weights[2] = (BaseWeight + SecondaryWeight) / 2.0f;
        weights[1] = (PrimaryWeight + BaseWeight) / 2.0f;
        weights[0] = (PrimaryWeight + BaseWeight + SecondaryWeight) / 2.0f;
    }
    for (std::size_t index = 0; index < Children.size() && index < 3; ++index)
        Children[index].Weight = weights[index];
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}
