/*
 * Picks and weights animation children from how the owning actor moves: still or moving, speed
 * over the ground, and direction relative to the facing. The directional blend first turns the
 * owner's velocity into an angle, Direction, then turns that angle into four target weights which
 * the children's weights approach. SettledDirection keeps the last angle reached from tick to
 * tick, so that a flip from one side to the other is recognised and turned through the front.
 * Without an owner the angle stays as it was, and a value set by the slider holds.
 */
#include "player/ARVAnim_BlendByDirection.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{
    constexpr float Pi = std::numbers::pi_v<float>;
    constexpr float HalfPi = Pi / 2.0f;

    AActor* Owner(const UAnimNode& aNode)
    {
        return aNode.SkelComponent != nullptr ? aNode.SkelComponent->Owner : nullptr;
    }

    // One correction is enough for angles within three pi of zero: 270 degrees gives -90.
    float WrapOnce(float aAngle)
    {
        if (aAngle > Pi)
            return aAngle - 2.0f * Pi;
        if (aAngle < -Pi)
            return aAngle + 2.0f * Pi;
        return aAngle;
    }

    float Wrap(float aAngle)
    {
        while (aAngle > Pi)
            aAngle -= 2.0f * Pi;
        while (aAngle < -Pi)
            aAngle += 2.0f * Pi;
        return aAngle;
    }

    // Squared length, which is enough to compare two vectors; CalcSpeed takes the root.
    float Horizontal(const FVector& aVector) { return aVector.X * aVector.X + aVector.Y * aVector.Y; }
}

void UARVAnim_BlendByMotion::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    // Seeds the yaw so that the first tick does not take the starting heading for a turn.
    if (const AActor* owner = Owner(*this))
        LastYaw = owner->Rotation.Yaw;
}

void UARVAnim_BlendByMotion::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    if (const AActor* owner = Owner(*this))
    {
        // Must run before LastYaw is updated below. Size covers all three axes, so purely vertical
        // movement counts as moving too.
        const bool moving = owner->Rotation.Yaw != LastYaw || owner->Velocity.Size() > 0.0001f ||
                            appGetOwnerAcceleration(owner).Size() > 0.0001f;
        SetActiveChildWithItsTime(moving ? 1 : 0);
        LastYaw = owner->Rotation.Yaw;
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

float UARVAnim_BlendBySpeed2D::CalcSpeed() const
{
    const AActor* owner = Owner(*this);
    if (owner == nullptr)
        return Speed;
    const FVector measured = bUseAcceleration ? appGetOwnerAcceleration(owner) : owner->Velocity;
    // The vertical part is dropped: a velocity of (3, 4, -50) gives 5.
    return std::sqrt(Horizontal(measured));
}

void UARVAnim_BlendByDirection::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // At almost no weight the angle and the child weights stay frozen and just the base tick runs.
    if (aTotalWeight <= 0.00001f)
    {
        Super::TickAnim(aDeltaSeconds, aTotalWeight);
        return;
    }
    checkMsg(Children.size() == 4, "Children.Num() == 4");
    if (Children.size() != 4)
        return;
    const float snap = SideSnapAngle * Pi / 180.0f;
    bool swap = bSwapSidesBackward;
    bool crossing = false;
    if (const AActor* owner = Owner(*this))
    {
        FVector movement = owner->Velocity;
        const FVector rootMotion = SkelComponent->RootMotionVelocity;
        // Takes whichever is faster over the ground, so an actor driven by root motion still gets
        // a direction while its own velocity is small.
        if (Horizontal(rootMotion) > Horizontal(movement))
            movement = rootMotion;
        movement.Z = 0.0f;
        float target = 0.0f;
        // Standing still leaves the target at 0, which is the forward child.
        if (!movement.IsNearlyZero())
        {
            const FVector moving = movement.SafeNormal();
            FVector facing = owner->Rotation.Vector();
            facing.Z = 0.0f;
            facing = facing.SafeNormal();
            // Perpendicular to the facing: for facing (1, 0) it is (0, -1), so moving along -Y
            // gives a positive angle and weights child 2.
            const FVector right = FVector(facing.Y, -facing.X, 0.0f).SafeNormal();
            // Rounding can push the dot product just past 1, where acos would give NaN.
            target = std::acos(std::clamp(facing | moving, -1.0f, 1.0f));
            if ((right | moving) < 0.0f)
                target = -target;
        }
        float left = 0.0f;
        // A side change: the new angle lies near +90 while the last settled one lies near -90.
        // SettledDirection keeps the old side until the turn is done, so this branch is taken
        // again on the following ticks.
        if (std::fabs(target - HalfPi) < snap && std::fabs(SettledDirection + HalfPi) < snap)
        {
            // The positive sign forces the turn through the front. Limiting Direction to -90
            // matters when it starts behind that: from -100 the way is measured as 180, not as
            // 190, which would wrap.
            left = std::fabs(WrapOnce(HalfPi - std::max(Direction, -HalfPi)));
            target = HalfPi;
            crossing = true;
            swap = false;
        }
        else if (std::fabs(target + HalfPi) < snap && std::fabs(SettledDirection - HalfPi) < snap)
        {
            left = -std::fabs(WrapOnce(-HalfPi - std::min(Direction, HalfPi)));
            target = -HalfPi;
            crossing = true;
            swap = false;
        }
        else
        {
            // Outside a side change the angle follows at once; the smoothing is left to the
            // weights.
            Direction = target;
        }
        left = Wrap(left);
        if (left != 0.0f)
        {
            // At 360 degrees per second and a tick of 0.05 s the step is 18 degrees. The clamp
            // below makes the last step land on the target.
            const float step = DirectionTurnRate * aDeltaSeconds * Pi / 180.0f;
            Direction = Wrap(Direction + std::clamp(left, -step, step));
        }
        if (std::fabs(target - Direction) < 0.0001f)
            SettledDirection = target;
        // Near a pure sideways angle the sides are not swapped: with a snap of 20, 100 degrees
        // keeps its side and 135 may swap.
        swap = swap && std::fabs(std::fabs(Direction) - HalfPi) >= snap;
    }
    const float magnitude = std::fabs(Direction);
    const float g = magnitude * 2.0f / Pi;
    float targets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float side = 0.0f;
    // During a side change the backward child gets no target weight, even if the angle still lies
    // slightly behind 90.
    const bool ahead = magnitude < HalfPi || crossing;
    if (ahead)
    {
        targets[0] = std::clamp(1.0f - g, 0.0f, 1.0f);
        side = 1.0f - targets[0];
    }
    else
    {
        // At 135 degrees g is 1.5, so backward gets 0.5 and the side 0.5.
        targets[1] = g - 1.0f;
        side = 1.0f - targets[1];
    }
    targets[Direction > 0.0f ? 2 : 3] = side;
    if (!ahead && swap)
        std::swap(targets[2], targets[3]);
    if (bWeightsInitialised)
    {
        for (std::size_t index = 0; index < 4; ++index)
            Children[index].Weight = ARVApproach(Children[index].Weight, targets[index], WeightBlendSpeed, aDeltaSeconds);
        // The approached weights need not add up to 1, so the largest child takes the remainder:
        // 0.6, 0, 0.3, 0 becomes 0.7, 0, 0.3, 0.
        std::size_t largest = 0;
        float best = std::max(Children[0].Weight, 0.0f);
        for (std::size_t index = 1; index < 4; ++index)
        {
            if (Children[index].Weight > best)
            {
                largest = index;
                best = Children[index].Weight;
            }
        }
        float others = 0.0f;
        for (std::size_t index = 0; index < 4; ++index)
            others += index == largest ? 0.0f : Children[index].Weight;
        Children[largest].Weight = 1.0f - others;
        checkMsg(Children[0].Weight >= 0.0f, "Children(0).Weight >= 0.f");
        checkMsg(Children[1].Weight >= 0.0f, "Children(1).Weight >= 0.f");
        checkMsg(Children[2].Weight >= 0.0f, "Children(2).Weight >= 0.f");
        checkMsg(Children[3].Weight >= 0.0f, "Children(3).Weight >= 0.f");
    }
    else
    {
        // First tick after becoming relevant: the targets apply directly, with no blend from stale
        // weights.
        for (std::size_t index = 0; index < 4; ++index)
            Children[index].Weight = targets[index];
        bWeightsInitialised = true;
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

float UARVAnim_BlendByDirection::GetSliderPosition(std::int32_t aSliderIndex, std::int32_t aValueIndex)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    // Maps [-pi, pi] to [0, 1]: forward is 0.5 and +90 degrees 0.75. HandleSliderMove is the
    // inverse.
    return Direction / Pi * 0.5f + 0.5f;
}

void UARVAnim_BlendByDirection::HandleSliderMove(std::int32_t aSliderIndex, std::int32_t aValueIndex,
                                                 float aNewSliderValue)
{
    checkMsg(0 == aSliderIndex && 0 == aValueIndex, "0 == SliderIndex && 0 == ValueIndex");
    Direction = (aNewSliderValue - 0.5f) * 2.0f * Pi;
}

FString UARVAnim_BlendByDirection::GetSliderDrawValue(std::int32_t aSliderIndex)
{
    checkMsg(0 == aSliderIndex, "0 == SliderIndex");
    wchar_t text[64];
    // The size is counted in wide characters, not bytes.
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%3.2f%lc", static_cast<double>(Direction * 180.0f / Pi),
                  static_cast<wint_t>(176));
    return text;
}

void UARVAnim_BlendByDirection::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("bSwapSidesBackward", bSwapSidesBackward);
    aList.Add("SideSnapAngle", SideSnapAngle);
    aList.Add("WeightBlendSpeed", WeightBlendSpeed);
    aList.Add("DirectionTurnRate", DirectionTurnRate);
}
