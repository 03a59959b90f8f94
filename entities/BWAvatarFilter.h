// UBWAvatarFilter: the movement filter of players and creatures (engine
// class "Engine.BWAvatarFilter").
//
// It keeps the last 8 server updates in a ring and, every frame, shows its
// actor where the entity was Latency seconds ago, interpolating between the
// two updates around that moment. The latency follows the rhythm of the
// updates (the time since the one before the newest, between 0.1 and 1
// second) at 0.3 seconds per second at most. Fast movers (average speed
// above 100 engine units per second) are smoothed by averaging WindowSize
// points of the path, SubSampleSpacing × Latency apart.
//
// A new filter, and any filter after Reset, fills the whole ring from the
// next accepted input; between resets inputs must come with increasing
// times. Times are server seconds. Nothing allocates per input or output.
// Main thread only.
#pragma once

#include "entities/BWFilterSample.h"
#include "platform/engine/BWFilter.h"

#include <cstdint>

// Bits of UBWAvatarFilter::FilterFlags.
constexpr std::uint32_t AVATARFILTER_GotNewInput = 0x1;  // an input arrived since the last output
constexpr std::uint32_t AVATARFILTER_ResetPending = 0x2; // the next input refills the ring
constexpr std::uint32_t AVATARFILTER_MobOwned = 0x4;     // set by the mob that made the filter; not read here

class UBWAvatarFilter : public UBWFilter
{
    DECLARE_CLASS(UBWAvatarFilter, UBWFilter, CLASS_Intrinsic | CLASS_Transient, Engine)

    static constexpr std::int32_t NumSamples = 8;
    // The class defaults of the path smoothing. A window is taken as 1 to 7
    // samples: at 8 or more the speed sum would forget the wrong sample.
    static constexpr std::int32_t DefaultWindowSize = 4;
    static constexpr float DefaultSubSampleSpacing = 0.1f;

    UBWAvatarFilter();

    FilterSample Samples[NumSamples];
    // The newest sample; the oldest is the next one.
    std::int32_t Head = NumSamples - 1;
    // Seconds behind the server time at which the actor is shown, and the
    // latency it moves toward.
    float Latency = 0.0f;
    float IdealLatency = 0.0f;
    float LastOutputTime = 0.0f;
    FVector LastOutputPosition;
    std::uint32_t FilterFlags = AVATARFILTER_ResetPending;
    // The speeds (velocity lengths) of the newest SpeedCount samples.
    float SpeedSum = 0.0f;
    float SpeedCount = 0.0f;
    std::int32_t WindowSize = DefaultWindowSize;
    // A fraction of Latency.
    float SubSampleSpacing = DefaultSubSampleSpacing;

    // Needs Entity (check "Entity") and a time above 0 (check "Time > 0.0f").
    // Inputs not newer than the newest sample are dropped. A missing height
    // (z below -50000) takes the newest sample's, or drops the input while a
    // reset is pending.
    void Input(float aTime, std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aPosition,
               const FVector& aVelocity, const FRotator& aRotation, std::uint8_t aPhysics) override;
    // Needs Entity (check "Entity"); places it for the server time aTime.
    void Output(float aTime) override;
    // The next input refills the ring; the time is not used.
    void Reset(float aTime) override;
    // The newest sample (roll 0); aSecond is left as it is.
    void GetLastInput(float& aTime, float& aSecond, std::int32_t& aSpaceId, std::int32_t& aVehicleId,
                      FVector& aPosition, FVector& aVelocity, FRotator& aRotation, std::uint8_t& aPhysics) override;

    // The state of the path at server time aTime: the oldest sample before
    // the ring, the newest (standing, zero velocity) after it, else the
    // interpolation between the two samples around it.
    FilterSample Interpolate(double aTime) const;

private:
    static std::int32_t Wrap(std::int32_t aIndex) { return ((aIndex % NumSamples) + NumSamples) % NumSamples; }
    const FilterSample& Newest() const { return Samples[Head]; }
    const FilterSample& Oldest() const { return Samples[Wrap(Head + 1)]; }
};
