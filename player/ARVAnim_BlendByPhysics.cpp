/*
 * Chooses animation from the pawn's physics mode and from the phase of a fall, and derives a play
 * rate from the owner's speed. The physics blend reacts to mode changes and can hold back the
 * switch to child 1. The fall blend is a state machine run once per tick, going from up through
 * down and pre-landing to landed, with each state's value doubling as its child index. The speed
 * scaler reads its reference from the sequence in its first child, which is looked up again when
 * the animation sets change.
 */
#include "player/ARVAnim_BlendByPhysics.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"

#include <cmath>

namespace
{
    // What the landing look-ahead hits: the world's geometry, not actors.
    constexpr std::uint32_t LandingTraceFlags = 0x2086;

    // Every sequence player at or below aNode plays from the start with its
    // own loop flag at rate 1.
    void RestartPlayers(UAnimNode* aNode)
    {
        if (aNode == nullptr)
            return;
        if (aNode->IsA(UAnimNodeSequence::StaticClass()))
        {
            auto* player = static_cast<UAnimNodeSequence*>(aNode);
            // A sequence ends the descent; nodes that are neither sequences nor blends are left
            // alone.
            player->PlayAnim(player->bLooping, 1.0f, 0.0f);
            return;
        }
        if (aNode->IsA(UAnimNodeBlendBase::StaticClass()))
        {
            for (FAnimBlendChild& child : static_cast<UAnimNodeBlendBase*>(aNode)->Children)
                RestartPlayers(child.Anim);
        }
    }
}

void UARVAnim_BlendByPhysics::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // Counts down before the mode is examined, so a delay set in this tick is not shortened by it.
    // With a FallDelay of 0.1 and ticks of 0.04, the switch comes on the third tick after the
    // change.
    if (SkelComponent != nullptr && SkelComponent->Owner != nullptr)
        PendingDelay -= aDeltaSeconds;
    if (APawn* pawn = ARVAnimPawn(*this))
    {
        const std::int32_t mode = pawn->Physics;
        if (mode != LastPhysics)
        {
            // A mode outside the table falls back to child 0, while a negative table entry stands
            // for child 1.
            std::int32_t child = mode >= 0 && static_cast<std::size_t>(mode) < PhysicsModes ? PhysicsChild[mode] : 0;
            if (child < 0)
                child = 1;
            // Replaces a choice still waiting: when the mode changes back before FallDelay runs
            // out, child 1 is never shown.
            PendingChild = child;
            PendingDelay = child == 1 ? FallDelay : 0.0f;
        }
        LastPhysics = mode;
    }
    // Checked on every tick, not just on a mode change, because a delayed choice falls due later.
    if (PendingDelay <= 0.0f && PendingChild != ActiveChildIndex)
        SetActiveChildWithItsTime(PendingChild);
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_BlendByPhysics::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("FallDelay", FallDelay);
    aList.Add("PhysicsChild", PhysicsChild, PhysicsModes);
}

void UARVAnim_BlendByFalling::SetFallState(std::uint8_t aState)
{
    // TickAnim asks for Land on each grounded tick; without this return the child would be chosen
    // again every time.
    if (aState == FallState)
        return;
    FallState = aState;
    // None forgets the phase but leaves the active child in place.
    if (aState != FBT_None)
        SetActiveChildWithItsTime(aState);
}

void UARVAnim_BlendByFalling::SetActiveChild(std::int32_t aChildIndex, float aBlendTime)
{
    Super::SetActiveChild(aChildIndex, aBlendTime);
    if (Children.empty())
        return;
    // An index out of range restarts child 0. There is no check for a child that is already
    // active, so choosing it again also replays it from the start.
    const std::size_t chosen =
        aChildIndex >= 0 && static_cast<std::size_t>(aChildIndex) < Children.size() ? static_cast<std::size_t>(aChildIndex) : 0;
    RestartPlayers(Children[chosen].Anim);
}

void UARVAnim_BlendByFalling::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (aTotalWeight <= 0.0f)
    {
        // With the phase forgotten, the next tick that has weight picks it afresh from the pawn's
        // movement.
        SetFallState(FBT_None);
    }
    else if (APawn* pawn = ARVAnimPawn(*this))
    {
        const float velocity = pawn->Velocity.Z;
        // Any mode other than falling counts as landed, whichever phase the fall had reached.
        if (pawn->Physics != PHYS_Falling)
        {
            SetFallState(FBT_Land);
        }
        else
        {
            bool asUp = false;
            // A fall begins here. Stepping off a ledge, with negative velocity, goes straight to
            // Down; a jump, or a velocity of exactly 0, goes to Up.
            if (FallState == FBT_Land || FallState == FBT_None)
            {
                if (velocity < 0.0f)
                {
                    SetFallState(FBT_Down);
                    FallTimer = 0.0f;
                    // Sends this first tick through the apex branch, so the search for ground
                    // starts on the next tick.
                    asUp = true;
                }
                else
                {
                    SetFallState(FBT_Up);
                    FallTimer = 0.0f;
                    LastFallVelocity = velocity;
                }
            }
            else
            {
                asUp = FallState == FBT_Up;
            }
            if (asUp)
            {
                if (velocity <= 0.0f)
                {
                    // Starts the wait at the first tick that no longer rises. With an ApexDelay of
                    // 0.2 and ticks of 0.1, the timer reads 0, 0.1, then 0.2, and the third tick
                    // switches to Down.
                    if (!bApexTimerStarted)
                    {
                        bApexTimerStarted = true;
                        FallTimer = 0.0f;
                    }
                    if (FallTimer >= ApexDelay)
                        SetFallState(FBT_Down);
                }
                else
                {
                    // Still rising, so the next tick at or below zero starts a new wait.
                    bApexTimerStarted = false;
                }
                LastFallVelocity = velocity;
            }
            else if (FallState == FBT_Down)
            {
                float radius = 0.0f;
                float height = 0.0f;
                pawn->GetBoundingCylinder(radius, height);
                // The trace starts at the bottom of the cylinder, so the distance is measured from
                // the feet and not from the pawn's centre.
                const FVector start = pawn->Location - FVector(0.0f, 0.0f, height);
                const float t = PreLandTime;
                // Where the feet will be after PreLandTime under gravity. With a vertical velocity
                // of -400, gravity of -980 and 0.1 s, the drop is 40 + 4.9 = 44.9 units.
                const FVector end = start + FVector(pawn->Velocity.X * t, pawn->Velocity.Y * t,
                                                    velocity * t + 0.5f * pawn->GetGravityZ() * t * t);
                FCheckResult hit;
                const UWorld* world = pawn->GetWorld();
                // Without a world, or without a hit, the state stays Down and the next tick looks
                // again.
                if (world != nullptr && world->LineTrace(hit, pawn, end, start, LandingTraceFlags))
                    SetFallState(FBT_PreLand);
                // PreLand has no way back to Down: once entered, it lasts until the pawn stops
                // falling or the node loses its weight.
                LastFallVelocity = velocity;
            }
            else if (FallState == FBT_PreLand)
            {
                LastFallVelocity = velocity;
            }
        }
    }
    // Advanced after the state logic, so a timer reset above has counted one tick when it is next
    // read.
    FallTimer += aDeltaSeconds;
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

float UARVAnim_BlendByFalling::GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    // The value last set by hand; it does not follow the phases that TickAnim goes through.
    return SliderPosition;
}

void UARVAnim_BlendByFalling::HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex,
                                               float aNewSliderValue)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    checkMsg(Children.size() == 4, "Children.Num() == 4");
    SliderPosition = aNewSliderValue;
    // Four equal bands, from Land at the bottom to Up at the top: 0.6 gives Down.
    const std::uint8_t state = aNewSliderValue >= 0.75f ? FBT_Up
                               : aNewSliderValue >= 0.5f ? FBT_Down
                               : aNewSliderValue >= 0.25f ? FBT_PreLand
                                                          : FBT_Land;
    // Called directly because SetFallState does nothing when the state already matches; this way
    // the child switches without a blend and replays.
    SetActiveChild(state, 0.0f);
    SetFallState(state);
}

FString UARVAnim_BlendByFalling::GetSliderDrawValue(std::int32_t aSliderIndex)
{
    checkMsg(0 == aSliderIndex, "0 == SliderIndex");
    // Shows the current phase, not the slider's value, so it changes as TickAnim moves on.
    switch (FallState)
    {
    case FBT_Up:
        return L"Up";
    case FBT_Down:
        return L"Down";
    case FBT_PreLand:
        return L"PreLand";
    case FBT_Land:
        return L"Land";
    default:
        return L"None";
    }
}

void UARVAnim_BlendByFalling::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("PreLandTime", PreLandTime);
    aList.Add("ApexDelay", ApexDelay);
}

void UARVAnim_ScaleBySpeed::FindSpeedSequence()
{
    // The child must itself be a sequence player; one nested below a blend is not searched for.
    if (!Children.empty() && Children[0].Anim != nullptr && Children[0].Anim->IsA(UAnimNodeSequence::StaticClass()))
        SpeedSequence = static_cast<UAnimNodeSequence*>(Children[0].Anim)->AnimSeq;
}

void UARVAnim_ScaleBySpeed::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    FindSpeedSequence();
}

void UARVAnim_ScaleBySpeed::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    // Runs after the base class has handled the change, so that the reference does not go on
    // describing a sequence from the former sets.
    FindSpeedSequence();
}

float UARVAnim_ScaleBySpeed::GetScaleValue() const
{
    const AActor* owner = SkelComponent != nullptr ? SkelComponent->Owner : nullptr;
    // A sequence without a positive reference distance plays at the node's
    // own rate: dividing by it would stop or reverse the cycle.
    if (owner == nullptr || SpeedSequence == nullptr || SpeedSequence->SpeedReference <= 0.0f)
        return ScaleByValue;
    // A sequence of 1 s with a reference of 200 gives 1.5 at speed 300, and 0 when the owner
    // stands still. The speed includes vertical movement.
    return owner->Velocity.Size() * (SpeedSequence->SequenceLength / SpeedSequence->SpeedReference);
}
