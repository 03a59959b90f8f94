#include "entities/localplayer/PerformanceReport.h"

#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
    class FakeConnection final : public PerformanceReport::Connection
    {
    public:
        float roundTripTime() const override { return mLag; }
        PerformanceReport::Counters counters() const override { return mCounters; }

        float mLag = 0.1f;
        PerformanceReport::Counters mCounters;
    };

    // Runs frames of aStep seconds (and as many milliseconds of tick) until
    // a report comes or aFrames pass.
    struct Driver
    {
        PerformanceReport report{0.0};
        double now = 0.0;
        std::uint32_t tick = 1000;

        bool frame(double aStep, const PerformanceReport::Connection* aConnection, PerformanceReport::Report& aOut)
        {
            now += aStep;
            tick += static_cast<std::uint32_t>(std::lround(aStep * 1000.0));
            return report.onFrame(now, tick, aConnection, aOut);
        }
    };
}

TEST(PerformanceReportTest, FirstWindowOnlyStartsTheNextAndLaterWindowsReport)
{
    Driver driver;
    FakeConnection connection;
    PerformanceReport::Report out;
    EXPECT_FALSE(driver.frame(0.1, &connection, out)) << "the first window after a reset only resets";

    connection.mCounters = {1500, 3000, 15, 30};
    connection.mLag = 0.05f;
    int frames = 0;
    bool reported = false;
    while (!reported && frames < 1000)
    {
        ++frames;
        reported = driver.frame(0.1, &connection, out);
    }
    ASSERT_TRUE(reported);
    EXPECT_EQ(frames, 151) << "a window is 15 seconds: the report comes with the first frame past it";
    EXPECT_FLOAT_EQ(out.inBytes, 1500.0f);
    EXPECT_FLOAT_EQ(out.lag, 0.05f);
    EXPECT_FLOAT_EQ(out.minLag, 0.05f);
    EXPECT_NEAR(out.maxFps, 10.0f, 0.01f);

    Event_NetOut_PerfStats event;
    PerformanceReport::WriteEvent(out, event);
    float inBytes = 0.0f, avgLag = 0.0f;
    std::int32_t jobs = -1;
    event.getProperty("InBytes", inBytes);
    event.getProperty("AvgLag", avgLag);
    event.getProperty("ApperanceJobs", jobs);
    EXPECT_FLOAT_EQ(inBytes, 100.0f) << "per second over the window";
    EXPECT_FLOAT_EQ(avgLag, 50.0f) << "milliseconds";
    EXPECT_EQ(jobs, 0);
    EXPECT_EQ(PerformanceReport::FormatDebugText(out).rfind(L"AvgFPS: ", 0), 0u);
}

TEST(PerformanceReportTest, StalledWindowsAndDisconnectedFramesAreNotReported)
{
    Driver driver;
    FakeConnection connection;
    PerformanceReport::Report out;
    driver.frame(0.1, &connection, out);
    // A 31-second frame: the window is dropped, the next one starts.
    EXPECT_FALSE(driver.frame(31.0, &connection, out));
    // Not connected: the frame rate goes on, no window closes.
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(driver.frame(0.1, nullptr, out));
    EXPECT_EQ(driver.report.getMinLag(), 0.1f);
    // Connected again, past the window: reported.
    EXPECT_TRUE(driver.frame(0.1, &connection, out));
}

TEST(PerformanceReportTest, LagAndFrameRateExtremesOfAWindow)
{
    Driver driver;
    FakeConnection connection;
    PerformanceReport::Report out;
    driver.frame(0.1, &connection, out);
    const float lags[] = {0.2f, 0.03f, 0.5f};
    for (float lag : lags)
    {
        connection.mLag = lag;
        driver.frame(0.05, &connection, out); // 20 frames per second
    }
    EXPECT_FLOAT_EQ(driver.report.getMinLag(), 0.03f);
    EXPECT_FLOAT_EQ(driver.report.getMaxLag(), 0.5f);
    EXPECT_NEAR(driver.report.getMaxFps(), 20.0f, 0.01f);
    driver.report.reset();
    EXPECT_EQ(driver.report.getMinLag(), -1.0f);
    EXPECT_EQ(driver.report.getAvgFps(), 10.0f);
}

TEST(PerformanceReportTest, ZeroLengthFrameAndWrappingTickStayFinite)
{
    // Two frames on one clock reading divided by zero; a tick count near its
    // wrap reported on every frame.
    PerformanceReport report(5.0);
    FakeConnection connection;
    PerformanceReport::Report out;
    report.onFrame(5.0, 0xFFFFF000u, &connection, out);
    EXPECT_TRUE(std::isfinite(report.getAvgFps()));
    EXPECT_TRUE(std::isfinite(report.getMaxFps()));
    int reports = 0;
    std::uint32_t tick = 0xFFFFF000u;
    double now = 5.0;
    for (int i = 0; i < 100; ++i)
    {
        tick += 100;
        now += 0.1;
        reports += report.onFrame(now, tick, &connection, out) ? 1 : 0;
    }
    EXPECT_EQ(reports, 0) << "10 seconds across the wrap close no 15-second window";
}

TEST(PerformanceReportTest, FirstWindowStartsAtOnceWhateverTheTickCountReads)
{
    // Regression: a tick count in the upper half of its range looked older
    // than the initial 0, so the first window waited until the count wrapped.
    PerformanceReport report(0.0);
    FakeConnection connection;
    PerformanceReport::Report out;
    std::uint32_t tick = 0x90000000u;
    double now = 0.0;
    int reports = 0;
    for (int i = 0; i < 160; ++i)
    {
        tick += 100;
        now += 0.1;
        reports += report.onFrame(now, tick, &connection, out) ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}
