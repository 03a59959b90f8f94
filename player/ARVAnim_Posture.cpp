/*
 * Picks blend children and plays one-shot animations from the pawn's gameplay state. The blend
 * nodes read that state in TickAnim and choose a child before they call the base tick; the posture
 * transition also compares it with the crouch state of the previous tick. The stance transition is
 * a sequence player instead: OnAnimSetsChanged finds a table row from the old and new selectors,
 * and TickAnim chains the row's animations. Nodes that cache Pawn rely on InitAnim having run, and
 * leave their choice as it is while Pawn is null.
 */
#include "player/ARVAnim_Posture.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/UnitCover.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "player/AARVGamePawn.h"

#include <algorithm>
#include <optional>

namespace
{
    // The fourth element is fixed at 0; FindRow compares only the first three.
    std::array<std::uint8_t, 4> Selectors(const AARVGamePawn& aPawn)
    {
        return {aPawn.BodyStateSelector, aPawn.RangeSelector, aPawn.WeaponStanceSelector, 0};
    }

    // Zero is a wildcard on both sides: 3 against 3, 0 against 3 and 3 against 0 all match, 2
    // against 3 does not.
    bool SelectorMatches(std::uint8_t aRow, std::uint8_t aValue) { return aRow == aValue || aRow == 0 || aValue == 0; }

    // Null for an index out of range, an empty slot or a child that is not a sequence player; the
    // IsA test has to precede the static_cast.
    UAnimNodeSequence* PlayerOf(const UAnimNodeBlendBase& aNode, std::int32_t aChild)
    {
        if (aChild < 0 || static_cast<std::size_t>(aChild) >= aNode.Children.size())
            return nullptr;
        UAnimNode* child = aNode.Children[static_cast<std::size_t>(aChild)].Anim;
        return child != nullptr && child->IsA(UAnimNodeSequence::StaticClass()) ? static_cast<UAnimNodeSequence*>(child)
                                                                                : nullptr;
    }
}

void UARVAnim_BlendByPosture::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (const GameBeing* being = ARVAnimBeing(ARVAnimGamePawn(*this)))
    {
        // Without a being this is skipped and the child chosen last stays active.
        const std::int32_t wanted = being->isCrouching() ? 1 : 0;
        if (ActiveChildIndex != wanted)
            SetActiveChildWithItsTime(wanted);
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_TransitionByPosture::StartTransition(std::int32_t aChildIndex)
{
    if (aChildIndex == ActiveChildIndex)
        return;
    UAnimNodeSequence* player = PlayerOf(*this, aChildIndex);
    // Refused before anything is changed: a child without a resolved animation could not end the
    // transition by finishing.
    if (player == nullptr || player->AnimSeqName.IsNone() || player->AnimSeq == nullptr)
        return;
    player->PlayAnim(false, 1.0f, 0.0f);
    // From the steady state the switch is instant. When one transition interrupts another, such as
    // standing up halfway through crouching, the child's blend time smooths it, so the flag must
    // be read here before the next line sets it.
    SetActiveChild(aChildIndex, bTransitionPlaying ? GetBlendTime(aChildIndex) : 0.0f);
    bTransitionPlaying = true;
}

void UARVAnim_TransitionByPosture::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    // Seeded from the current posture, so a being that is already crouched does not play the
    // crouch transition on its first tick.
    if (const GameBeing* being = ARVAnimBeing(ARVAnimGamePawn(*this)))
        bWasCrouched = being->isCrouching();
}

void UARVAnim_TransitionByPosture::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    SetActiveChild(0, 0.0f);
}

void UARVAnim_TransitionByPosture::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (const GameBeing* being = ARVAnimBeing(ARVAnimGamePawn(*this)))
    {
        // The end of a transition is noticed before the posture is compared, so the same tick can
        // already return to child 0.
        if (bTransitionPlaying)
        {
            const UAnimNodeSequence* active = PlayerOf(*this, ActiveChildIndex);
            if (active != nullptr && !active->bPlaying)
                bTransitionPlaying = false;
        }
        const bool crouched = being->isCrouching();
        // While the posture is unchanged and a transition still runs, none of the three branches
        // applies and child 1 or 2 stays active.
        if (crouched == bWasCrouched && !bTransitionPlaying)
        {
            if (ActiveChildIndex != 0)
                SetActiveChildWithItsTime(0);
        }
        else if (crouched && !bWasCrouched)
        {
            StartTransition(1);
        }
        else if (!crouched && bWasCrouched)
        {
            StartTransition(2);
        }
        // Stored even if StartTransition refused, so each posture change is tried once and not
        // again on later ticks.
        bWasCrouched = crouched;
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

std::int32_t UARVAnim_TransitionByStance::FindRow(const std::array<std::uint8_t, 4>& aFrom,
                                                  const std::array<std::uint8_t, 4>& aTo) const
{
    // The first match wins, so rows with wildcards belong after more specific ones. From 1:1:2 to
    // 1:2:2, a row 0:1:0 to 0:2:0 matches: the zeros accept anything, and the middle values 1 and
    // 2 agree.
    for (std::size_t row = 0; row < StanceTransitions.size(); ++row)
    {
        const FStanceTransition& entry = StanceTransitions[row];
        bool matches = true;
        for (std::size_t index = 0; index < 3 && matches; ++index)
            matches = SelectorMatches(entry.FromStance[index], aFrom[index]) &&
                      SelectorMatches(entry.ToStance[index], aTo[index]);
        if (matches)
            return static_cast<std::int32_t>(row);
    }
    return -1;
}

void UARVAnim_TransitionByStance::PlayNextAnim()
{
    if (CurrentRow < 0 || static_cast<std::size_t>(CurrentRow) >= StanceTransitions.size())
        return;
    const std::vector<FName>& anims = StanceTransitions[static_cast<std::size_t>(CurrentRow)].Anims;
    // The index moves on before playing, so it names the next animation to try. Entries that do
    // not resolve, or whose rate or length is near zero, are passed over. With A unresolved and B
    // valid, one call skips A, plays B and leaves the index at 2; the next call finds the row used
    // up.
    while (RowAnimIndex >= 0 && static_cast<std::size_t>(RowAnimIndex) < anims.size())
    {
        SetAnim(anims[static_cast<std::size_t>(RowAnimIndex)]);
        ++RowAnimIndex;
        if (AnimSeq != nullptr && AnimSeq->RateScale > 0.0001f && AnimSeq->SequenceLength > 0.0001f)
        {
            PlayAnim(false, 1.0f, 0.0f);
            return;
        }
    }
    // The row is finished; with -1 later ticks return at the top until a notification selects a
    // row again.
    CurrentRow = -1;
    StopAnim();
}

void UARVAnim_TransitionByStance::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    Pawn = ARVAnimGamePawn(*this);
    RowAnimIndex = 0;
    CurrentRow = -1;
}

void UARVAnim_TransitionByStance::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    if (Pawn == nullptr)
        return;
    const std::array<std::uint8_t, 4> now = Selectors(*Pawn);
    const std::int32_t row = FindRow(LastStance, now);
    // A row already in progress is not restarted. When no row matches, CurrentRow becomes -1 and
    // PlayNextAnim returns at once, without stopping what is playing.
    if (row != CurrentRow)
    {
        CurrentRow = row;
        RowAnimIndex = 0;
        PlayNextAnim();
    }
    LastStance = now;
}

void UARVAnim_TransitionByStance::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
    // Checked after the base tick, so an animation that ended in it is followed by the next one in
    // the same tick.
    if (!bPlaying)
        PlayNextAnim();
}

void UARVAnim_TransitionByStance::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    // Each row: from1:from2:from3:to1:to2:to3:anim:anim...
    aList.AddStructArray<FStanceTransition>(
        "StanceTransitions", StanceTransitions,
        [](const std::vector<std::string>& aFields, FStanceTransition& aRow, std::string& aError) {
            // The animations are optional here: exactly six fields give a row with an empty list.
            if (aFields.size() < 6)
            {
                aError = "expected from1:from2:from3:to1:to2:to3:anims";
                return false;
            }
            for (std::size_t index = 0; index < 6; ++index)
            {
                std::int32_t value = 0;
                if (!FAnimPropertyList::ParseInt(aFields[index], value, aError))
                    return false;
                // The range is checked before the value is narrowed to 8 bits, where 256 would
                // turn into 0, the wildcard.
                if (value < 0 || value > 255)
                {
                    aError = "a selector is 0 ... 255";
                    return false;
                }
                (index < 3 ? aRow.FromStance[index] : aRow.ToStance[index - 3]) = static_cast<std::uint8_t>(value);
            }
            for (std::size_t index = 6; index < aFields.size(); ++index)
            {
                FName name;
                if (!FAnimPropertyList::ParseName(aFields[index], name, aError))
                    return false;
                aRow.Anims.push_back(name);
            }
            return true;
        },
        [](const FStanceTransition& aRow) {
            // Written in the field order the parser above reads; change both together.
            std::vector<std::string> fields;
            for (std::size_t index = 0; index < 3; ++index)
                fields.push_back(std::to_string(aRow.FromStance[index]));
            for (std::size_t index = 0; index < 3; ++index)
                fields.push_back(std::to_string(aRow.ToStance[index]));
            for (const FName& name : aRow.Anims)
                fields.push_back(FAnimPropertyList::FormatName(name));
            return fields;
        });
}

void UARVAnim_BlendByWeapon::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    Pawn = ARVAnimGamePawn(*this);
}

void UARVAnim_BlendByWeapon::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (Pawn != nullptr)
    {
        std::int32_t child = 0;
        // Child numbers differ from stance numbers: 1 and 2 are crossed, and only stance 3 looks
        // at RangeSelector.
        switch (Pawn->WeaponStanceSelector)
        {
        case 1:
            child = 2;
            break;
        case 2:
            child = 1;
            break;
        case 3:
            child = Pawn->RangeSelector == 1 ? 3 : 4;
            break;
        default:
            break;
        }
        SetActiveChildWithItsTime(child);
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_BlendByCover::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    Pawn = ARVAnimGamePawn(*this);
}

void UARVAnim_BlendByCover::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (Pawn != nullptr)
    {
        // Stays -1, giving child 0, when the being, proxy or cover information is missing or no
        // node is found.
        std::int32_t height = -1;
        const GameBeing* being = ARVAnimBeing(Pawn);
        GameProxyPlayer* proxy = being != nullptr ? GameProxyPlayer::GetInstance() : nullptr;
        const UnitCover* cover = proxy != nullptr ? proxy->getFeatures().getCoverInfo() : nullptr;
        if (cover != nullptr)
        {
            for (std::size_t index = 0; index < cover->getCoverCount(*being); ++index)
            {
                // The highest node wins, and an index without a node is skipped: heights 0 and 1
                // give 1, so child 2 is chosen.
                if (const std::optional<UnitCover::Node> node = cover->getCoverNode(*being, index))
                    height = std::max(height, node->mHeight);
            }
        }
        SetActiveChildWithItsTime(height + 1);
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}
