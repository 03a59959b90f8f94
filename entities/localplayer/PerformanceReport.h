// PerformanceReport: the local player's frame-rate and round-trip
// statistics, cut into 15-second windows, each closed window becoming one
// performance report for the server (Event_NetOut_PerfStats).
//
// The proxy feeds it once per frame with the high-resolution clock, the
// system tick count and, while the client is connected to the server, the
// connection's round-trip time and traffic counters. The first window after
// a reset, and a window that ran 30 seconds or more (a stall), only start
// the next window. Counter rates are per second over the window. Plain
// state; game thread only.
#pragma once

#include "common/DRXPropertyTree.h"

#include <cstdint>
#include <string>

class PerformanceReport
{
public:
    // Length of one report window, and the longest window still reported:
    // a longer one means the client stalled and its figures say nothing.
    static constexpr std::uint32_t WindowMs = 15000;
    static constexpr std::uint32_t StalledWindowMs = 30000;
    // Weight of one frame in the running average of the frame rate.
    static constexpr float AverageWeight = 0.01f;

    // The connection's traffic since it was opened.
    struct Counters
    {
        std::uint32_t inBytes = 0;
        std::uint32_t outBytes = 0;
        std::uint32_t inPackets = 0;
        std::uint32_t outPackets = 0;
    };

    // What the server connection offers: round-trip time in seconds and the
    // counters.
    class Connection
    {
    public:
        virtual float roundTripTime() const = 0;
        virtual Counters counters() const = 0;

    protected:
        ~Connection() = default;
    };

    struct Report
    {
        float avgFps = 0.0f, minFps = 0.0f, maxFps = 0.0f;
        // Differences over the window (the server gets them per second).
        float inBytes = 0.0f, outBytes = 0.0f, inPackets = 0.0f, outPackets = 0.0f;
        float lag = 0.0f, minLag = 0.0f, maxLag = 0.0f; // seconds
        std::int32_t appearanceJobs = 0;                // in the window
    };

    // aNow: the high-resolution clock in seconds.
    explicit PerformanceReport(double aNow) : mLastFrameTime(aNow) {}

    // The statistics of a fresh set of feature objects: no lag measured yet,
    // 10 frames per second assumed.
    void reset();
    void countAppearanceJob() { ++mAppearanceJobCount; }

    // One frame at aNow (seconds) and aTick (milliseconds of the system tick
    // count, which may wrap); aConnection is null while the client is not
    // connected to the server. True when a window closed with a report.
    bool onFrame(double aNow, std::uint32_t aTick, const Connection* aConnection, Report& aReport);

    // Sets the report's properties on an Event_NetOut_PerfStats, in order.
    static void WriteEvent(const Report& aReport, DRX::BasicPropertyTree<DRX::NullType>& aEvent);
    // The line of the performance-debugging text command's output.
    static std::wstring FormatDebugText(const Report& aReport);

    float getAvgFps() const { return mAvgFps; }
    float getMinFps() const { return mMinFps; }
    float getMaxFps() const { return mMaxFps; }
    float getMinLag() const { return mMinLag; }
    float getMaxLag() const { return mMaxLag; }

private:
    double mLastFrameTime;
    Counters mPrevious;
    std::int32_t mAppearanceJobCount = 0;
    float mMinLag = -1.0f, mMaxLag = -1.0f;
    float mMinFps = 10.0f, mMaxFps = 10.0f, mAvgFps = 10.0f;
    std::uint32_t mNextReportTick = 0;
    std::uint32_t mLastReportTick = 0;
    float mInstantFps = 10.0f;
};
