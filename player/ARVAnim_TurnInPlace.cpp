/*
 * Lets a pawn rotate while its mesh stays behind, then plays turn animations that let the mesh
 * catch up. TickAnim collects the pawn's yaw steps in YawOffset, picks a turn once the offset is
 * large enough, and takes the turn's angle off again while its animation runs. GetBoneAtoms passes
 * the remaining offset to the aim nodes, and the rotator node turns the root bone back by the same
 * offset. The tick therefore has to run before the pose is built. Angles are yaw units, 65536 to a
 * full circle.
 */
#include "player/ARVAnim_TurnInPlace.h"

#include "player/ARVAnim_Aim.h"
#include "player/ARVAnim_BlendList.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnPawn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    constexpr float ZeroWeight = 0.00001f;

}

void UARVAnim_TurnInPlace_Player::PlayTurn(const FName& aTurnName)
{
    // The first entry with this name wins and is restarted from time 0. An unknown name leaves the
    // player as it was.
    for (const FTurnInPlaceAnim& entry : TurnAnims)
    {
        if (!(entry.TurnName == aTurnName))
            continue;
        if (!(AnimSeqName == entry.AnimName))
            SetAnim(entry.AnimName);
        PlayAnim(false, Rate, 0.0f);
        return;
    }
}

void UARVAnim_TurnInPlace_Player::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.AddStructArray<FTurnInPlaceAnim>(
        "TurnAnims", TurnAnims,
        [](const std::vector<std::string>& aFields, FTurnInPlaceAnim& aEntry, std::string& aError) {
            if (aFields.size() != 2)
            {
                aError = "expected TurnName:AnimName";
                return false;
            }
            return FAnimPropertyList::ParseName(aFields[0], aEntry.TurnName, aError) &&
                   FAnimPropertyList::ParseName(aFields[1], aEntry.AnimName, aError);
        },
        [](const FTurnInPlaceAnim& aEntry) {
            return std::vector<std::string>{FAnimPropertyList::FormatName(aEntry.TurnName),
                                            FAnimPropertyList::FormatName(aEntry.AnimName)};
        });
}

// An index outside the table counts as angle 0, so the sign tests on products in TickAnim see no
// common direction.
float UARVAnim_TurnInPlace::AngleOf(std::int32_t aTurn) const
{
    return aTurn >= 0 && static_cast<std::size_t>(aTurn) < Turns.size() ? Turns[static_cast<std::size_t>(aTurn)].Angle
                                                                         : 0.0f;
}

// Can be const because it writes only to other nodes through the stored pointers; GetBoneAtoms
// depends on that.
void UARVAnim_TurnInPlace::PushTurnAim(float aValue) const
{
    for (UARVAnim_AimOffset* node : AimOffsetNodes)
        node->TurnAimOffset = aValue;
    for (UARVAnim_BlendByAim* node : BlendByAimNodes)
        node->TurnAimOffset = aValue;
}

// Drops the turn at once, without a blend. The stored weight, its target and both child weights
// must change together: Child2Weight belongs to Children[1], and the two children add up to 1.
void UARVAnim_TurnInPlace::BackToChildZero()
{
    bTurning = false;
    Child2Weight = 0.0f;
    Child2WeightTarget = 0.0f;
    BlendTimeToGo = 0.0f;
    if (Children.size() >= 2)
    {
        Children[0].Weight = 1.0f;
        Children[1].Weight = 0.0f;
    }
}

void UARVAnim_TurnInPlace::ResetTurn()
{
    YawOffset = 0;
    PushTurnAim(0.0f);
    if (bTurning)
        BackToChildZero();
}

// All turn players are started together, but timing is read from the first one that has a resolved
// animation.
UARVAnim_TurnInPlace_Player* UARVAnim_TurnInPlace::TurnPlayerInUse() const
{
    for (UARVAnim_TurnInPlace_Player* player : TurnPlayers)
    {
        if (player->AnimSeq != nullptr)
            return player;
    }
    return nullptr;
}

std::int32_t UARVAnim_TurnInPlace::PickTurn() const
{
    const float offset = static_cast<float>(ARVWrap16(YawOffset));
    float remaining = 0.0f;
    const UARVAnim_TurnInPlace_Player* player = TurnPlayerInUse();
    // During a turn the offset is projected to the end of the animation at the current yaw rate;
    // otherwise only the offset itself counts.
    if (bTurning && player != nullptr)
        remaining = (1.0f - player->GetNormalizedPosition()) * player->GetAnimPlaybackLength();
    const float predicted = std::fabs(YawRate * remaining + offset);
    std::int32_t best = -1;
    for (std::size_t index = 0; index < Turns.size(); ++index)
    {
        const float angle = Turns[index].Angle;
        // Skips turns against the offset's direction and those not reached within the tolerance.
        // With offset 10000, rate 8000 and 0.5 s left, the prediction is 14000; at a tolerance of
        // 2500, angles 8192 (above 5692) and 16384 (above 13884) both pass, and the larger is
        // taken.
        if (angle * offset < 0.0f || !(predicted > std::fabs(angle) - TurnTolerance))
            continue;
        if (best < 0 || std::fabs(angle) > std::fabs(Turns[static_cast<std::size_t>(best)].Angle))
            best = static_cast<std::int32_t>(index);
    }
    return best;
}

void UARVAnim_TurnInPlace::PlayTurnOnPlayers(std::int32_t aTurn)
{
    const FName name = Turns[static_cast<std::size_t>(aTurn)].TurnName;
    for (UARVAnim_TurnInPlace_Player* player : TurnPlayers)
        player->PlayTurn(name);
}

void UARVAnim_TurnInPlace::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    Pawn = ARVAnimPawn(*this);
    TurnPlayers = GetNodesOfClass<UARVAnim_TurnInPlace_Player>();
    // Cleared first, so that initialising without a component or tree leaves no pointers from an
    // earlier one. Turn players are gathered from this node, aim nodes from the component's whole
    // tree.
    AimOffsetNodes.clear();
    BlendByAimNodes.clear();
    if (aComponent != nullptr && aComponent->Animations != nullptr)
    {
        AimOffsetNodes = aComponent->Animations->GetNodesOfClass<UARVAnim_AimOffset>();
        BlendByAimNodes = aComponent->Animations->GetNodesOfClass<UARVAnim_BlendByAim>();
    }
}

void UARVAnim_TurnInPlace::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // Without a pawn the yaw equals LastYaw and the step is 0.
    const std::int32_t yaw = Pawn != nullptr ? Pawn->Rotation.Yaw : LastYaw;
    YawRate = 0.0f;
    if (bTurnInPlaceEnabled && aTotalWeight > ZeroWeight)
    {
        // The first tick has no earlier yaw; without this test the pawn's whole heading would
        // count as a turn.
        if (bHaveLastYaw)
        {
            // The difference is wrapped to 16 bits, so going from 32700 to -32700 counts as a step
            // of 136 and not of -65400.
            const std::int32_t step = ARVWrap16(yaw - LastYaw);
            YawOffset += step;
            YawRate = aDeltaSeconds > 0.0f ? static_cast<float>(step) / aDeltaSeconds : 0.0f;
        }
        bool firstHalf = false;
        if (bTurning)
        {
            if (UARVAnim_TurnInPlace_Player* player = TurnPlayerInUse())
            {
                const float length = player->GetAnimPlaybackLength();
                // Spreads the turn's angle evenly over the animation: 16384 over 2 s takes off 819
                // in a tick of 0.1 s.
                if (length > 0.0f)
                    YawOffset -= static_cast<std::int32_t>(std::floor(AngleOf(CurrentTurn) / length * aDeltaSeconds));
                if (!player->bPlaying)
                {
                    // The animation has ended and the pawn stands still: fade the turn child out.
                    // The turn counts as over only when its weight has reached zero, some ticks
                    // later.
                    if (Child2WeightTarget != 0.0f && std::fabs(YawRate) <= 0.0001f)
                    {
                        SetBlendTarget(0.0f, TurnBlendTime);
                        PushTurnAim(0.0f);
                    }
                    if (Child2Weight <= ZeroWeight)
                    {
                        bTurning = false;
                        YawOffset = ARVWrap16(YawOffset);
                    }
                    else if (std::fabs(YawRate) > 0.0001f)
                    {
                        // The pawn still rotates. The flag is cleared before PickTurn so that no
                        // remaining animation time is predicted, and so that a following turn in
                        // the same direction can start below without fading out first.
                        bTurning = false;
                        const std::int32_t pick = PickTurn();
                        // A turn the other way has to wait: the old one is kept as turning and
                        // fades out first.
                        if (pick != -1 && pick != CurrentTurn && !(AngleOf(CurrentTurn) * AngleOf(pick) > 0.0f))
                        {
                            bTurning = true;
                            SetBlendTarget(0.0f, TurnBlendTime);
                        }
                    }
                }
                const float animLength = player->GetAnimLength();
                firstHalf = animLength > 0.0f && player->CurrentTime / animLength < 0.5f;
            }
            else
            {
                // No turn player has an animation to time the turn with, so it ends without a
                // blend.
                SetBlendTarget(0.0f, 0.0f);
                bTurning = false;
            }
        }
        if (!bTurning)
        {
            const std::int32_t pick = PickTurn();
            if (pick != -1)
            {
                const float current = AngleOf(CurrentTurn);
                const float picked = AngleOf(pick);
                if (firstHalf)
                {
                    if (current * picked > 0.0f && pick != CurrentTurn &&
                        (std::fabs(current) <= std::fabs(picked) ||
                         std::fabs(static_cast<float>(ARVWrap16(YawOffset))) < std::fabs(picked) + TurnTolerance))
                    {
                        CurrentTurn = pick;
                        PlayTurnOnPlayers(pick);
                    }
                }
                else
                {
                    // A new turn: the turn child blends in while every player restarts with the
                    // picked turn's name.
                    bTurning = true;
                    CurrentTurn = pick;
                    SetBlendTarget(1.0f, TurnBlendTime);
                    PlayTurnOnPlayers(pick);
                }
            }
        }
    }
    else
    {
        // Disabled or without weight, the node forgets the offset and ends a running turn
        // immediately.
        YawOffset = 0;
        PushTurnAim(0.0f);
        if (bTurning)
            BackToChildZero();
    }
    // Also updated while the node is disabled or weightless, so rotation during that time is not
    // added up as one large step when it becomes active again.
    if (Pawn != nullptr)
    {
        bHaveLastYaw = true;
        LastYaw = yaw;
    }
    if (!bTurning)
    {
        SetBlendTarget(0.0f, TurnBlendTime);
        PushTurnAim(0.0f);
    }
    // Runs last, so the base tick already sees the blend target chosen above.
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

// A node without weight may always be left; otherwise bHoldWhileTurning keeps it until the turn is
// over.
bool UARVAnim_TurnInPlace::CanBlendOut() const
{
    if (NodeTotalWeight <= ZeroWeight)
        return true;
    return !(bHoldWhileTurning && bTurning);
}

void UARVAnim_TurnInPlace::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    UAnimNodeBlendBase::GetBoneAtoms(aMesh, aAtoms);
    if (AimOffsetNodes.empty() && BlendByAimNodes.empty())
        return;
    // A quarter circle at full weight is 1: offset 8192 gives 0.5 and 24576 gives 1.5. TurnAim
    // keeps that raw value, while the aim nodes get it clamped to 1.
    TurnAim = static_cast<float>(YawOffset) * NodeTotalWeight / 16384.0f;
    PushTurnAim(std::clamp(TurnAim, -1.0f, 1.0f));
}

float UARVAnim_TurnInPlace::GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    // The slider covers one full circle each way: -65536 is 0, no offset is 0.5 and 65536 is 1.
    // HandleSliderMove is the inverse, so 0.75 gives 32768; the two must keep the same scale.
    return static_cast<float>(YawOffset) / 131072.0f + 0.5f;
}

void UARVAnim_TurnInPlace::HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex, float aNewSliderValue)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    YawOffset = static_cast<std::int32_t>(std::ceil((aNewSliderValue - 0.5f) * 131072.0f));
    checkMsg(Children.size() == 2, "Children.Num() == 2");
}

FString UARVAnim_TurnInPlace::GetSliderDrawValue(std::int32_t aSliderIndex)
{
    checkMsg(0 == aSliderIndex, "0 == SliderIndex");
    wchar_t text[64];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"Yaw Offset: %d", YawOffset);
    return text;
}

void UARVAnim_TurnInPlace::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("bHoldWhileTurning", bHoldWhileTurning);
    aList.Add("bTurnInPlaceEnabled", bTurnInPlaceEnabled);
    aList.Add("TurnBlendTime", TurnBlendTime);
    aList.Add("TurnTolerance", TurnTolerance);
    aList.AddStructArray<FTurnInfo>(
        "Turns", Turns,
        [](const std::vector<std::string>& aFields, FTurnInfo& aTurn, std::string& aError) {
            if (aFields.size() != 2)
            {
                aError = "expected Angle:TurnName";
                return false;
            }
            // The sign of Angle is the turn's direction. TurnName must also occur in the TurnAnims
            // of the players, since PlayTurn ignores unknown names.
            return FAnimPropertyList::ParseFloat(aFields[0], aTurn.Angle, aError) &&
                   FAnimPropertyList::ParseName(aFields[1], aTurn.TurnName, aError);
        },
        [](const FTurnInfo& aTurn) {
            return std::vector<std::string>{FAnimPropertyList::FormatFloat(aTurn.Angle),
                                            FAnimPropertyList::FormatName(aTurn.TurnName)};
        });
}

void UARVAnim_TurnInPlace_Rotator::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    // Reset first, so a tree without a turn node leaves none. Otherwise the first one found, in
    // child order, is used.
    TurnNode = nullptr;
    for (FAnimBlendChild& child : Children)
    {
        if (child.Anim == nullptr)
            continue;
        const std::vector<UARVAnim_TurnInPlace*> found = child.Anim->GetNodesOfClass<UARVAnim_TurnInPlace>();
        if (!found.empty())
        {
            TurnNode = found.front();
            break;
        }
    }
}

void UARVAnim_TurnInPlace_Rotator::GetBoneAtoms(const USkeletalMesh& aMesh, std::vector<FBoneAtom>& aAtoms) const
{
    GetChildAtoms(0, aMesh, aAtoms);
    // Besides sparing needless work, these tests protect the division by NodeTotalWeight and the
    // access to aAtoms[0] below.
    if (TurnNode == nullptr || !TurnNode->bTurnInPlaceEnabled || TurnNode->YawOffset == 0 || aAtoms.empty() ||
        NodeTotalWeight <= 0.0f)
        return;
    // The offset is scaled by the turn node's share of this node's weight: 8192 at weights 0.5 and
    // 1 gives 4096, and the root is turned by -4096.
    const auto back = static_cast<std::int32_t>(
        std::ceil(static_cast<float>(TurnNode->YawOffset) * (TurnNode->NodeTotalWeight / NodeTotalWeight)));
    if (back == 0)
        return;
    // The mesh has no rotation origin of its own here: the turn is about
    // the component's vertical axis.
    const FQuat turn(FRotator{0, -back, 0});
    aAtoms[0].Orientation = (turn * aAtoms[0].Orientation).Normalized();
}
