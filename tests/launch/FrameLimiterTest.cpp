#include "launch/LaunchEngineLoop.h"
#include "platform/engine/UnFrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    // A manual clock: a sleep of n ms takes n ms and a half (sleeps
    // overshoot), a yield takes a tenth of a millisecond.
    double GNow = 0.0;
    std::vector<std::uint32_t> GSleeps;
    int GYields = 0;

    double ManualSeconds()
    {
        return GNow;
    }
    void ManualSleep(std::uint32_t aMilliseconds)
    {
        GSleeps.push_back(aMilliseconds);
        GNow += aMilliseconds / 1000.0 + 0.0005;
    }
    void ManualYield()
    {
        ++GYields;
        GNow += 0.0001;
    }

    class FrameLimiterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mSaved = GFrameClock;
            GFrameClock = {&ManualSeconds, &ManualSleep, &ManualYield};
            GNow = 100.0;
            GSleeps.clear();
            GYields = 0;
        }
        void TearDown() override { GFrameClock = mSaved; }

        FFrameClock mSaved{};
    };
}

TEST_F(FrameLimiterTest, SleepsWhenMoreThanFiveMillisecondsRemainAndSpinsTheRest)
{
    struct Case
    {
        const char* what;
        float rate;
        float delta;                     // seconds the frame took so far
        std::vector<std::uint32_t> sleeps;
        bool spins;
    } cases[] = {
        {"no limit", 0.0f, 0.001f, {}, false},
        {"a frame that took its whole time", 60.0f, 0.02f, {}, false},
        {"20 ms left: sleep 17 ms, spin the rest", 50.0f, 0.0f, {17}, true},
        {"10.1 ms left: sleep 7 ms", 50.0f, 0.0099f, {7}, true},
        {"4 ms left: spin only", 100.0f, 0.006f, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        const double start = GNow;
        const double stopped = appWaitForMaxTickRate(start, c.delta, c.rate);
        EXPECT_EQ(GSleeps, c.sleeps);
        EXPECT_EQ(GYields > 0, c.spins);
        EXPECT_LE(stopped, GNow) << "a time it read";
        if (c.rate > 0.0f && c.delta < 1.0f / c.rate)
        {
            const double wait = 1.0 / c.rate - c.delta;
            EXPECT_GE(stopped - start, wait - 1e-6) << "waits out the frame";
            EXPECT_LT(stopped - start, wait + 0.0002) << "and no more than a yield beyond";
        }
        else
        {
            EXPECT_EQ(stopped, start) << "no wait at all";
        }
    }
}

TEST_F(FrameLimiterTest, FrameTimingReadsTheInstalledClock)
{
    appResetFrameTiming();
    appUpdateTimaAndHandleMaxTickRate();
    GNow += 0.25;
    appUpdateTimaAndHandleMaxTickRate();
    EXPECT_DOUBLE_EQ(GCurrentTime, GNow);
    EXPECT_NEAR(GDeltaTime, 0.25, 1e-9);
    EXPECT_TRUE(GSleeps.empty()) << "no engine, no limit";
    EXPECT_EQ(GYields, 0);
}
