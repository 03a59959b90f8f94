/*
 * Feeds timed positions to the avatar filter and checks what it puts on its pawn. Inputs go into a
 * ring of eight samples; an output picks the moment "time minus latency", interpolates the ring
 * there and moves the pawn between a "pre" and a "post" step. The latency itself drifts towards an
 * ideal drawn from the input rhythm, so tests that need a known moment set the latency fields and
 * the last output time by hand before calling Output. Average speed decides between a plain point
 * without velocity and a smoothed one that keeps it. The null filter, tested last, shows its last
 * input directly.
 */
#include "EntityTestSupport.h"

#include "entities/BWAvatarFilter.h"
#include "entities/BWNullFilter.h"

#include <gtest/gtest.h>

namespace
{
    class AvatarFilterTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture has to be set up first, since the pawn is spawned into its level.
            WorldTest::SetUp();
            mPawn = SpawnPawn();
            mFilter = ConstructObject<UBWAvatarFilter>();
            mFilter->Entity = mPawn;
            mPawn->Filter = mFilter;
        }

        void In(float aTime, float aX, std::int32_t aYaw = 0, const FVector& aVelocity = FVector(), float aZ = 0.0f)
        {
            mFilter->Input(aTime, 1, 0, FVector(aX, 0.0f, aZ), aVelocity, FRotator{0, aYaw, 0}, PHYS_Walking);
        }

        // Output at aTime with the latency held at aLatency (the output
        // comes right after the previous one, so the latency does not move).
        void OutAtLatency(float aTime, float aLatency)
        {
            mFilter->Latency = aLatency;
            mFilter->IdealLatency = aLatency;
            // With this flag set, Output would work out a new ideal latency and overwrite the aim
            // given above.
            mFilter->FilterFlags &= ~AVATARFILTER_GotNewInput;
            mFilter->LastOutputTime = aTime;
            mFilter->Output(aTime);
        }

        EntityTest::ATestPawn* mPawn = nullptr;
        UBWAvatarFilter* mFilter = nullptr;
    };

    using NullFilterTest = EntityTest::WorldTest;
}

TEST_F(AvatarFilterTest, ANewFilterWaitsForItsFirstInputToFillTheRing)
{
    // Index 7 is the newest slot of the eight, so the first real input lands in a full ring in
    // time order.
    EXPECT_EQ(mFilter->Head, 7);
    EXPECT_NE(mFilter->FilterFlags & AVATARFILTER_ResetPending, 0u);
    for (int i = 0; i < UBWAvatarFilter::NumSamples; ++i)
        EXPECT_FLOAT_EQ(mFilter->Samples[i].Time, -2000.0f + static_cast<float>(i));

    In(10.0f, 5.0f, 300);
    EXPECT_EQ(mFilter->FilterFlags & AVATARFILTER_ResetPending, 0u);
    for (int i = 0; i < UBWAvatarFilter::NumSamples; ++i)
    {
        SCOPED_TRACE(i);
        // The ring is filled backwards in steps of one second: an input at 10 gives the times 3 to
        // 10, all with the same position and yaw.
        EXPECT_FLOAT_EQ(mFilter->Samples[i].Time, 3.0f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(mFilter->Samples[i].Position.X, 5.0f);
        EXPECT_EQ(mFilter->Samples[i].Yaw, 300);
    }
}

TEST_F(AvatarFilterTest, TheLatencyAimsAtTheInputRhythmAndMovesAtAThirdOfTheTime)
{
    In(10.0f, 0.0f);
    // Makes the elapsed time 0.1, so the latency may move by 0.3 * 0.1 = 0.03 from its start at
    // zero.
    mFilter->LastOutputTime = 10.4f;
    mFilter->Output(10.5f);
    // clamp(10.5 - 9, 0.1, 1.0): the sample before the newest stands at 9.
    EXPECT_FLOAT_EQ(mFilter->IdealLatency, 1.0f);
    EXPECT_NEAR(mFilter->Latency, 0.3f * 0.1f, 1e-5f);

    // 9.5 seconds would allow a move of 0.3 * 9.5 = 2.85, far more than the 0.97 that is left.
    mFilter->Output(20.0f); // a long step reaches the aim, never passes it
    EXPECT_FLOAT_EQ(mFilter->Latency, 1.0f);

    In(20.05f, 1.0f);
    In(20.1f, 2.0f);
    mFilter->Output(20.11f); // 0.06 since the input before the newest: raised to 0.1
    EXPECT_FLOAT_EQ(mFilter->IdealLatency, 0.1f);
    // The step counts from the output at 20.0: 0.11 seconds allow 0.033, so the latency falls from
    // 1.0 to 0.967.
    EXPECT_NEAR(mFilter->Latency, 1.0f - 0.3f * 0.11f, 1e-4f);
}

TEST_F(AvatarFilterTest, BetweenTwoInputsThePositionIsInterpolatedAndTheAnglesStay)
{
    // The times are exact binary fractions, so the midpoint and the exact hit on the newer sample
    // do not depend on rounding.
    In(10.0f, 0.0f, 100);
    In(10.25f, 10.0f, 200);
    const FilterSample half = mFilter->Interpolate(10.125);
    EXPECT_FLOAT_EQ(half.Position.X, 5.0f);
    EXPECT_EQ(half.Yaw, 100);
    EXPECT_EQ(mFilter->Interpolate(10.25).Yaw, 200); // exactly at the newer one

    mPawn->Velocity = FVector(7.0f, 7.0f, 7.0f);
    // Shows the moment 10.375 - 0.25 = 10.125, the same midpoint as above.
    OutAtLatency(10.375f, 0.25f);
    EXPECT_FLOAT_EQ(mPawn->Location.X, 5.0f);
    EXPECT_EQ(mPawn->Rotation.Yaw, 100);
    EXPECT_EQ(mPawn->Physics, PHYS_Walking);
    // No time since the previous output: the velocity is left as it was.
    EXPECT_EQ(mPawn->Velocity, FVector(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(mPawn->mSteps, (std::vector<std::string>{"pre", "post"}));
}

TEST_F(AvatarFilterTest, OutsideTheRingTheNearestEndIsShown)
{
    In(10.0f, 0.0f, 0, FVector(50.0f, 0.0f, 0.0f));
    In(11.0f, 10.0f, 0, FVector(60.0f, 0.0f, 0.0f));

    const FilterSample after = mFilter->Interpolate(12.0);
    EXPECT_FLOAT_EQ(after.Position.X, 10.0f);
    EXPECT_EQ(after.Velocity, FVector()); // standing, no extrapolation

    const FilterSample before = mFilter->Interpolate(-100.0);
    // The slot after Head is the oldest. The input at 11 replaced the sample at 3, so the oldest
    // now stands at 4 and carries the velocity copied from the first input.
    EXPECT_FLOAT_EQ(before.Time, mFilter->Samples[(mFilter->Head + 1) % 8].Time);
    EXPECT_FLOAT_EQ(before.Position.X, 0.0f);
    EXPECT_FLOAT_EQ(before.Velocity.X, 50.0f);
}

TEST_F(AvatarFilterTest, SlowMoversAreShownWithoutVelocity)
{
    In(10.0f, 0.0f, 0, FVector(100.0f, 0.0f, 0.0f)); // the first input counts no speed
    In(10.5f, 50.0f, 0, FVector(100.0f, 0.0f, 0.0f));
    mPawn->Velocity = FVector(5.0f, 5.0f, 5.0f);
    // Gives the output some elapsed time; without it the pawn's velocity would be left alone and
    // not cleared.
    mFilter->LastOutputTime = 10.0f;
    mFilter->Output(10.6f);
    EXPECT_EQ(mPawn->Velocity, FVector()); // average speed 100 is not above 100
}

TEST_F(AvatarFilterTest, FastMoversAreSmoothedOverThePathAndKeepTheirVelocity)
{
    const FVector velocity(400.0f, 0.0f, 0.0f);
    In(10.0f, 0.0f, 0, velocity);
    // Steps of 40 units every 0.1 seconds match the velocity of 400, so the position at 10.3 is
    // 120.
    for (int i = 1; i <= 6; ++i)
        In(10.0f + 0.1f * static_cast<float>(i), 40.0f * static_cast<float>(i), 0, velocity);
    // At 100 or less the filter would take the unsmoothed branch, and the sums below would not
    // apply.
    ASSERT_GT(mFilter->SpeedSum / mFilter->SpeedCount, 100.0f);

    const float latency = 0.2f;
    const int points = mFilter->WindowSize;
    float expected = 0.0f;
    // The expected value is the plain average of WindowSize points, running back from 10.3 in
    // steps of latency * SubSampleSpacing.
    for (int k = points - 1; k >= 0; --k)
        expected += mFilter->Interpolate(10.5 - latency - static_cast<float>(k) * latency * mFilter->SubSampleSpacing)
                        .Position.X *
                    (1.0f / static_cast<float>(points));
    mFilter->LastOutputTime = 10.0f;
    mFilter->Latency = latency;
    mFilter->IdealLatency = latency;
    // Otherwise the ideal would become clamp(10.5 - 10.5, 0.1, 1.0) = 0.1, and the half second
    // since the last output would let the latency leave 0.2.
    mFilter->FilterFlags &= ~AVATARFILTER_GotNewInput;
    mFilter->Output(10.5f);
    EXPECT_NEAR(mPawn->Location.X, expected, 1e-3f);
    EXPECT_LT(mPawn->Location.X, mFilter->Interpolate(10.3).Position.X); // the average lags the point
    EXPECT_FLOAT_EQ(mPawn->Velocity.X, 400.0f);
}

TEST_F(AvatarFilterTest, TheSpeedWindowForgetsTheOldestSpeed)
{
    In(10.0f, 0.0f);
    // The position stays at zero, so the speeds come from the velocity passed in and not from the
    // distance covered.
    for (int i = 1; i <= 6; ++i)
        In(10.0f + static_cast<float>(i), 0.0f, 0, FVector(static_cast<float>(i), 0.0f, 0.0f));
    ASSERT_EQ(mFilter->WindowSize, 4);
    EXPECT_FLOAT_EQ(mFilter->SpeedCount, 4.0f);
    // Speeds 1 and 2 have left the window of four, and the input that filled the ring was not
    // counted.
    EXPECT_FLOAT_EQ(mFilter->SpeedSum, 3.0f + 4.0f + 5.0f + 6.0f);
}

TEST_F(AvatarFilterTest, InputsThatAreNotNewerOrLackAHeightAreHandledAsDropped)
{
    // There is no earlier sample yet from which a height could be taken.
    In(10.0f, 1.0f, 0, FVector(), -60000.0f); // no height while resetting: dropped
    EXPECT_NE(mFilter->FilterFlags & AVATARFILTER_ResetPending, 0u);

    In(10.0f, 1.0f, 0, FVector(), 25.0f);
    In(10.0f, 2.0f); // same time as the newest: ignored
    EXPECT_FLOAT_EQ(mFilter->Samples[mFilter->Head].Position.X, 1.0f);

    In(11.0f, 3.0f, 0, FVector(), -60000.0f); // keeps the previous height
    EXPECT_FLOAT_EQ(mFilter->Samples[mFilter->Head].Position.X, 3.0f);
    EXPECT_FLOAT_EQ(mFilter->Samples[mFilter->Head].Position.Z, 25.0f);

    mFilter->Reset(0.0f);
    In(12.0f, 4.0f);
    // The refill counts back from the input's time, 12 - 7 = 5, and not from the time given to
    // Reset.
    EXPECT_FLOAT_EQ(mFilter->Samples[0].Time, 5.0f); // refilled from 12
}

TEST_F(AvatarFilterTest, CatchUpKeepsTheOutputInsideTheRing)
{
    for (const bool catchUp : {false, true})
    {
        SCOPED_TRACE(catchUp);
        // Without this the second round's input at 10.0 would be older than the newest sample,
        // 10.08, and be ignored.
        mFilter->Reset(0.0f);
        mPawn->bFilterCatchUp = catchUp;
        In(10.0f, 0.0f);
        for (int i = 1; i <= 8; ++i)
            In(10.0f + 0.01f * static_cast<float>(i), 0.0f); // oldest now 10.01
        mFilter->Latency = 0.5f;
        // No elapsed time means the usual drift cannot move the latency; only the catch-up can cut
        // it, to 10.1 - 10.01 = 0.09.
        mFilter->LastOutputTime = 10.1f;
        mFilter->Output(10.1f); // shows 9.6, before the oldest input
        EXPECT_NEAR(mFilter->Latency, catchUp ? 10.1f - 10.01f : 0.5f, 1e-5f);
    }
}

TEST_F(AvatarFilterTest, GetLastInputGivesTheNewestSample)
{
    mFilter->Input(10.0f, 3, 8, FVector(1.0f, 2.0f, 3.0f), FVector(4.0f, 5.0f, 6.0f), FRotator{11, 22, 33}, 2);
    float time = 0.0f, second = 77.0f;
    std::int32_t space = 0, vehicle = 0;
    FVector position, velocity;
    FRotator rotation{1, 1, 1};
    std::uint8_t physics = 0;
    mFilter->GetLastInput(time, second, space, vehicle, position, velocity, rotation, physics);
    EXPECT_FLOAT_EQ(time, 10.0f);
    // The second time is not written, so it keeps the value the caller gave it.
    EXPECT_FLOAT_EQ(second, 77.0f);
    EXPECT_EQ(space, 3);
    EXPECT_EQ(vehicle, 8);
    EXPECT_EQ(position, FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(velocity, FVector(4.0f, 5.0f, 6.0f));
    // The roll comes back as 0 although 33 went in and the caller's variable held 1.
    EXPECT_EQ(rotation, (FRotator{11, 22, 0}));
    EXPECT_EQ(physics, 2);
}

TEST_F(AvatarFilterTest, FiltersWithoutAnActorOrWithABadTimeRefuseInput)
{
    In(0.0f, 1.0f);
    mFilter->Entity = nullptr;
    In(5.0f, 1.0f);
    mFilter->Output(5.0f);
    // One entry for the zero time, then one each for the input and the output without an actor;
    // nothing was stored, so the reset is still pending.
    EXPECT_EQ(EntityTest::CheckRecorder::Checks(), (std::vector<std::string>{"Time > 0.0f", "Entity", "Entity"}));
    EXPECT_NE(mFilter->FilterFlags & AVATARFILTER_ResetPending, 0u);
}

TEST_F(NullFilterTest, TheNullFilterPutsItsActorOnTheLastInput)
{
    EntityTest::ATestPawn* pawn = SpawnPawn();
    auto* filter = ConstructObject<UBWNullFilter>();
    filter->Output(1.0f);
    EXPECT_EQ(EntityTest::CheckRecorder::Checks(), (std::vector<std::string>{"Entity"}));

    filter->Entity = pawn;
    filter->Input(1.0f, 2, 9, FVector(1.0f, 2.0f, 3.0f), FVector(4.0f, 0.0f, 0.0f), FRotator{5, 6, 7}, PHYS_Walking);
    filter->Input(2.0f, 2, 9, FVector(8.0f, 9.0f, -60000.0f), FVector(), FRotator{5, 6, 7}, PHYS_Walking);
    // The time does not matter here: 0.0 lies before both inputs and still shows the last one.
    filter->Output(0.0f);
    // The second input has no height, so Z stays at the 3 of the first.
    EXPECT_EQ(pawn->Location, FVector(8.0f, 9.0f, 3.0f));
    EXPECT_EQ(pawn->Rotation, (FRotator{5, 6, 0}));
    EXPECT_EQ(pawn->Physics, PHYS_Walking);
    EXPECT_EQ(pawn->mSteps, (std::vector<std::string>{"pre", "post"}));
}
