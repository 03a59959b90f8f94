/*
 * Tests the frame limiter against a clock that the test moves by hand, so that no real time passes
 * and results do not depend on the load of the machine. The limiter reads the time, sleeps and
 * spins through three function pointers in a global clock record, which the fixture points at its
 * own functions. These share the current time and record the sleeps and spin turns, from which the
 * tests tell how a wait was spent.
 */
#include "launch/LaunchEngineLoop.h"
#include "platform/engine/UnFrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    // A manual clock: a sleep wakes GLateness after its deadline, a turn of
    // the spin takes a microsecond.
    double GNow = 0.0;
    double GLateness = 0.0;
    std::vector<double> GSleeps; // deadlines asked for
    int GRelaxes = 0;

    double ManualSeconds()
    {
        return GNow;
    }
    // A deadline already past does not turn the clock back, but the lateness is added even then.
    void ManualSleepUntil(double aSeconds)
    {
        GSleeps.push_back(aSeconds);
        if (GNow < aSeconds)
            GNow = aSeconds;
        GNow += GLateness;
    }
    // Moving the clock here is what lets a spin end; a loop that waits for a time would otherwise
    // run for ever.
    void ManualRelax()
    {
        ++GRelaxes;
        GNow += 0.000001;
    }

    class FrameLimiterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mSaved = GFrameClock;
            GFrameClock = {&ManualSeconds, &ManualSleepUntil, &ManualRelax};
            // Starts well away from zero, so that an absolute deadline cannot be mistaken for a
            // duration.
            GNow = 100.0;
            GLateness = 0.0;
            GSleeps.clear();
            GRelaxes = 0;
        }
        void TearDown() override { GFrameClock = mSaved; }

        FFrameClock mSaved{};
    };
}

TEST_F(FrameLimiterTest, SleepsToTheDeadlineLessTheMarginAndSpinsTheRest)
{
    // At rate 60 a frame lasts about 16.67 ms; with 4 ms used, 12.67 ms remain, and a sleep waking
    // 0.15 ms late still leaves part of the margin to spin. At rate 100 with 9.9 ms used, just 0.1
    // ms remains, which is inside the margin, so no sleep is asked for.
    struct Case
    {
        const char* what;
        float rate;
        float delta;      // seconds the frame took so far
        double lateness;  // how late the sleep wakes
        bool sleeps;
        bool spins;
    } cases[] = {
        {"no limit", 0.0f, 0.001f, 0.0, false, false},
        {"a frame that took its whole time", 60.0f, 0.02f, 0.0, false, false},
        {"20 ms left: one sleep, spin the margin", 50.0f, 0.0f, 0.0, true, true},
        {"a sleep late within the margin: spin what is left", 60.0f, 0.004f, 0.00015, true, true},
        {"less than the margin left: spin only", 100.0f, 0.0099f, 0.0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        GLateness = c.lateness;
        const double start = GNow;
        const double stopped = appWaitForMaxTickRate(start, c.delta, c.rate);
        EXPECT_EQ(GSleeps.size(), c.sleeps ? 1u : 0u);
        EXPECT_EQ(GRelaxes > 0, c.spins);
        EXPECT_LE(stopped, GNow) << "a time it read";
        // A wait is due only with a positive rate and a frame shorter than its share; the first
        // two cases go to the other branch.
        if (c.rate > 0.0f && c.delta < 1.0f / c.rate)
        {
            const double wait = 1.0 / c.rate - c.delta;
            if (c.sleeps)
            {
                EXPECT_NEAR(GSleeps[0], start + wait - FrameSpinMarginSeconds, 1e-9) << "an absolute deadline";
            }
            EXPECT_GE(stopped - start, wait - 1e-6) << "waits out the frame";
            // One turn of the spin is a microsecond; the second microsecond leaves room for
            // rounding.
            EXPECT_LT(stopped - start, wait + 0.000002) << "and no more than a turn of the spin beyond";
        }
        else
        {
            EXPECT_EQ(stopped, start) << "no wait at all";
        }
    }
}

TEST_F(FrameLimiterTest, ASleepThatWakesPastTheDeadlineEndsTheWait)
{
    // One millisecond is more than the margin, so the clock is past the end of the frame on waking
    // and there is nothing to spin. At rate 100 the time returned is the start plus 10 ms, less
    // the margin, plus this 1 ms.
    GLateness = 0.001;
    const double start = GNow;
    const double stopped = appWaitForMaxTickRate(start, 0.0f, 100.0f);
    EXPECT_EQ(GRelaxes, 0);
    EXPECT_NEAR(stopped, start + 0.01 - FrameSpinMarginSeconds + 0.001, 1e-6) << "the time it woke";
}

TEST_F(FrameLimiterTest, FrameTimingReadsTheInstalledClock)
{
    // After the reset the first update provides the time from which the second one measures its
    // 0.25 seconds.
    appResetFrameTiming();
    appUpdateTimaAndHandleMaxTickRate();
    GNow += 0.25;
    appUpdateTimaAndHandleMaxTickRate();
    EXPECT_DOUBLE_EQ(GCurrentTime, GNow);
    EXPECT_NEAR(GDeltaTime, 0.25, 1e-9);
    EXPECT_TRUE(GSleeps.empty()) << "no engine, no limit";
    EXPECT_EQ(GRelaxes, 0);
}
