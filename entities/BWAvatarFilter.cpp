/*
 * Delays and smooths an entity's movement: Input writes server updates into a ring, and Output
 * reads them back through Interpolate at a moment slightly in the past, then places the entity.
 * The two share the ring, the running speed sum and FilterFlags, by which Input tells Output to
 * choose a new latency aim. Reset only raises a flag that the next accepted Input acts on.
 */
#include "entities/BWAvatarFilter.h"

#include "platform/engine/BigWorldEntity.h"

#include <algorithm>

namespace
{
    // The bounds of the latency the filter aims for, seconds.
    constexpr float MinIdealLatency = 0.1f;
    constexpr float MaxIdealLatency = 1.0f;
    // How fast the latency follows its aim: seconds per second.
    constexpr float LatencyVelocity = 0.3f;
    // Above this average speed (engine units per second) the path is
    // smoothed and the actor gets the filtered velocity.
    constexpr float FastMoverSpeed = 100.0f;
    // Outputs closer together than this (seconds) leave the velocity alone.
    constexpr float MinOutputInterval = 0.0001f;
}

UBWAvatarFilter::UBWAvatarFilter()
{
    // Times -2000 to -1993 keep the ring in rising order with the oldest at index 0, and lie below
    // 0, which Output takes as no real update.
    for (std::int32_t i = 0; i < NumSamples; ++i)
        Samples[i].Time = -2000.0f + static_cast<float>(i);
}

void UBWAvatarFilter::Input(float aTime, std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aPosition,
                            const FVector& aVelocity, const FRotator& aRotation, std::uint8_t aPhysics)
{
    checkMsg(Entity != nullptr, "Entity");
    checkMsg(aTime > 0.0f, "Time > 0.0f");
    if (Entity == nullptr || !(aTime > 0.0f))
        return;

    FilterSample sample{aTime, aSpaceId, aVehicleId, aPosition, aVelocity, aRotation.Yaw, aRotation.Pitch, aPhysics};
    if ((FilterFlags & AVATARFILTER_ResetPending) != 0)
    {
        if (IsMissingHeight(aPosition))
            return;
        // The same input at time - 7, ..., time - 1, time.
        Samples[NumSamples - 1] = sample;
        // Runs downward because each slot copies the one after it: an input at 20 gives times 13
        // to 20, all at one place, so nothing blends with the path before the reset.
        for (std::int32_t k = NumSamples - 2; k >= 0; --k)
        {
            Samples[k] = Samples[k + 1];
            Samples[k].Time = Samples[k + 1].Time - 1.0f;
        }
        Head = NumSamples - 1;
        FilterFlags = (FilterFlags & ~AVATARFILTER_ResetPending) | AVATARFILTER_GotNewInput;
        return;
    }

    // Equal times are dropped too, since Interpolate relies on rising times to find its pair.
    if (!(aTime > Newest().Time))
        return;
    if (IsMissingHeight(aPosition))
        sample.Position.Z = Newest().Position.Z;
    Head = Wrap(Head + 1);
    Samples[Head] = sample;

    const std::int32_t window = std::clamp(WindowSize, 1, NumSamples - 1);
    if (SpeedCount >= static_cast<float>(window))
    {
        // With 4 samples counted and Head now 6, those at 2 to 5 are in the sum, so the one at 2
        // leaves.
        const FilterSample& leaving = Samples[Wrap(Head - static_cast<std::int32_t>(SpeedCount))];
        SpeedSum -= leaving.Velocity.Size();
        SpeedCount -= 1.0f;
    }
    SpeedSum += aVelocity.Size();
    SpeedCount += 1.0f;
    FilterFlags |= AVATARFILTER_GotNewInput;
}

FilterSample UBWAvatarFilter::Interpolate(double aTime) const
{
    const FilterSample& oldest = Oldest();
    if (aTime < oldest.Time)
        return oldest;
    const FilterSample& newest = Newest();
    if (aTime > newest.Time)
    {
        FilterSample standing = newest;
        standing.Velocity = FVector();
        return standing;
    }

    // A: the newest sample before the head at or before aTime, at worst the
    // oldest; B: the one after it.
    const std::int32_t oldestIndex = Wrap(Head + 1);
    // Starting one before the head keeps a + 1 on a real successor; at exactly the newest time, f
    // becomes 1.
    std::int32_t a = Wrap(Head - 1);
    while (!(Samples[a].Time <= aTime) && a != oldestIndex)
        a = Wrap(a - 1);
    const FilterSample& from = Samples[a];
    const FilterSample& to = Samples[Wrap(a + 1)];

    // Sample times strictly increase, but two times far from 0 can be one
    // float apart and round to equal: then A stands.
    const float span = to.Time - from.Time;
    const float f = span > 0.0f ? static_cast<float>((aTime - static_cast<double>(from.Time)) / span) : 0.0f;
    // f lies in [0, 1]: the angles are A's unless f is exactly 1.
    const bool atTo = static_cast<std::int32_t>(f) != 0;

    FilterSample result;
    result.Time = static_cast<float>(aTime);
    // These cannot be blended, so B's values hold from A's time on, while the position is still
    // under way.
    result.SpaceID = to.SpaceID;
    result.VehicleID = to.VehicleID;
    result.Physics = to.Physics;
    result.Position = from.Position + (to.Position - from.Position) * f;
    result.Velocity = from.Velocity + (to.Velocity - from.Velocity) * f;
    result.Yaw = atTo ? to.Yaw : from.Yaw;
    result.Pitch = atTo ? to.Pitch : from.Pitch;
    return result;
}

void UBWAvatarFilter::Output(float aTime)
{
    checkMsg(Entity != nullptr, "Entity");
    if (Entity == nullptr)
        return;

    if ((FilterFlags & AVATARFILTER_GotNewInput) != 0)
    {
        FilterFlags &= ~AVATARFILTER_GotNewInput;
        // Updates at 10.0 and 10.2, first shown at 10.25, give an aim of 0.25: the gap plus the
        // wait for this output.
        const FilterSample& previous = Samples[Wrap(Head - 1)];
        if (previous.Time > 0.0f)
            IdealLatency = std::min(std::max(aTime - previous.Time, MinIdealLatency), MaxIdealLatency);
    }

    // A frame of 0.1 seconds moves the latency by at most 0.03, and the min calls stop it at the
    // aim without overshooting.
    const float step = (aTime - LastOutputTime) * LatencyVelocity;
    if (IdealLatency > Latency)
        Latency += std::min(step, IdealLatency - Latency);
    else
        Latency -= std::min(step, Latency - IdealLatency);

    const double outputTime = static_cast<double>(aTime) - Latency;
    const float averageSpeed = SpeedCount > 0.0f ? SpeedSum / SpeedCount : 0.0f;
    const bool fastMover = averageSpeed > FastMoverSpeed;
    const std::int32_t points = fastMover ? std::clamp(WindowSize, 1, NumSamples - 1) : 1;
    const float weight = 1.0f / static_cast<float>(points);

    FVector position;
    FilterSample last;
    // Counts down so that last ends as the state at outputTime itself; only the position is
    // averaged. With 4 points, latency 0.5 and spacing 0.1, the offsets are 0.15, 0.1, 0.05 and 0.
    for (std::int32_t k = points - 1; k >= 0; --k)
    {
        const float offset = static_cast<float>(k) * Latency * SubSampleSpacing;
        last = Interpolate(outputTime - offset);
        position += last.Position * weight;
    }

    // At time 10 with latency 1 and an oldest sample at 9.4, the latency drops to 0.6. The
    // position is already computed, so this counts from the next output.
    if (static_cast<double>(Oldest().Time) > outputTime && Entity->bFilterCatchUp)
        Latency = aTime - Oldest().Time;

    Entity->PreNetReceive();
    if (aTime - LastOutputTime > MinOutputInterval)
        Entity->Velocity = fastMover ? last.Velocity : FVector();
    Entity->Location = position;
    Entity->Rotation.Yaw = last.Yaw;
    Entity->Rotation.Pitch = last.Pitch;
    Entity->Physics = last.Physics;
    Entity->PostNetReceive();

    // Set last, because the latency step and the velocity test above both measure from the
    // previous output.
    LastOutputTime = aTime;
    LastOutputPosition = position;
}

void UBWAvatarFilter::Reset(float)
{
    // The old samples stay, so outputs keep following the old path until an input is accepted.
    FilterFlags |= AVATARFILTER_ResetPending;
}

void UBWAvatarFilter::GetLastInput(float& aTime, float&, std::int32_t& aSpaceId, std::int32_t& aVehicleId,
                                   FVector& aPosition, FVector& aVelocity, FRotator& aRotation,
                                   std::uint8_t& aPhysics)
{
    // Before the first accepted input this is the constructor's sample, with time -1993.
    const FilterSample& newest = Newest();
    aTime = newest.Time;
    aSpaceId = newest.SpaceID;
    aVehicleId = newest.VehicleID;
    aPosition = newest.Position;
    aVelocity = newest.Velocity;
    aRotation = FRotator{newest.Pitch, newest.Yaw, 0};
    aPhysics = newest.Physics;
}
