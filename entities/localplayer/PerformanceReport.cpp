#include "entities/localplayer/PerformanceReport.h"

#include <cstdio>

void PerformanceReport::reset()
{
    mMinLag = -1.0f;
    mMaxLag = -1.0f;
    mMinFps = 10.0f;
    mMaxFps = 10.0f;
    mAvgFps = 10.0f;
}

bool PerformanceReport::onFrame(double aNow, std::uint32_t aTick, const Connection* aConnection, Report& aReport)
{
    // Two frames on one clock reading give no rate; the last one stands.
    const double elapsed = aNow - mLastFrameTime;
    if (elapsed > 0.0)
        mInstantFps = static_cast<float>(1.0 / elapsed);
    const float instantFps = mInstantFps;
    mAvgFps = mAvgFps * (1.0f - AverageWeight) + instantFps * AverageWeight;
    if (instantFps > mMaxFps)
        mMaxFps = instantFps;
    if (instantFps < mMinFps)
        mMinFps = instantFps;
    mLastFrameTime = aNow;
    if (aConnection == nullptr)
        return false;

    const float lag = aConnection->roundTripTime();
    if (lag > mMaxLag || mMaxLag == -1.0f)
        mMaxLag = lag;
    if (lag < mMinLag || mMinLag == -1.0f)
        mMinLag = lag;
    // Compared as a signed distance so that the tick count may wrap. The
    // first window starts at once, whatever the tick count reads: against
    // the initial 0 a tick in the upper half of its range would otherwise
    // look like the past and delay it until the count wraps.
    if (mLastReportTick != 0 && static_cast<std::int32_t>(aTick - mNextReportTick) <= 0)
        return false;

    const Counters now = aConnection->counters();
    const float reportLag = aConnection->roundTripTime();
    const bool reported = mLastReportTick != 0 && aTick - mLastReportTick < StalledWindowMs;
    if (reported)
    {
        aReport.avgFps = mAvgFps;
        aReport.minFps = mMinFps;
        aReport.maxFps = mMaxFps;
        aReport.inBytes = static_cast<float>(now.inBytes - mPrevious.inBytes);
        aReport.outBytes = static_cast<float>(now.outBytes - mPrevious.outBytes);
        aReport.inPackets = static_cast<float>(now.inPackets - mPrevious.inPackets);
        aReport.outPackets = static_cast<float>(now.outPackets - mPrevious.outPackets);
        aReport.lag = reportLag;
        aReport.minLag = mMinLag;
        aReport.maxLag = mMaxLag;
        aReport.appearanceJobs = mAppearanceJobCount;
        mAppearanceJobCount = 0;
    }
    mPrevious = now;
    mMinLag = reportLag;
    mMaxLag = reportLag;
    mNextReportTick = aTick + WindowMs;
    // 0 marks "no window yet"; a real tick of 0 counts as 1.
    mLastReportTick = aTick != 0 ? aTick : 1;
    mMinFps = instantFps;
    mMaxFps = instantFps;
    return reported;
}

void PerformanceReport::WriteEvent(const Report& aReport, DRX::BasicPropertyTree<DRX::NullType>& aEvent)
{
    constexpr float perSecond = 1.0f / (WindowMs / 1000);
    aEvent.setProperty("AvgFPS", aReport.avgFps);
    aEvent.setProperty("MinFPS", aReport.minFps);
    aEvent.setProperty("MaxFPS", aReport.maxFps);
    aEvent.setProperty("InBytes", aReport.inBytes * perSecond);
    aEvent.setProperty("OutBytes", aReport.outBytes * perSecond);
    aEvent.setProperty("InPackets", aReport.inPackets * perSecond);
    aEvent.setProperty("OutPackets", aReport.outPackets * perSecond);
    aEvent.setProperty("AvgLag", aReport.lag * 1000.0f);
    aEvent.setProperty("MinLag", aReport.minLag * 1000.0f);
    aEvent.setProperty("MaxLag", aReport.maxLag * 1000.0f);
    // The server's argument name is spelt this way.
    aEvent.setProperty("ApperanceJobs", static_cast<std::int32_t>(aReport.appearanceJobs / (WindowMs / 1000)));
}

std::wstring PerformanceReport::FormatDebugText(const Report& aReport)
{
    // The longest line the chat takes as one feedback line.
    wchar_t text[1024];
    const int length =
        std::swprintf(text, sizeof(text) / sizeof(text[0]),
                      L"AvgFPS: %.1f MinFPS: %.1f MaxFPS: %.1f InBytes: %.1f OutBytes: %.1f InPkts: %.1f OutPkts: %.1f "
                      L"AvgLag: %.2f MinLag: %.2f MaxLag: %.2f ",
                      aReport.avgFps, aReport.minFps, aReport.maxFps, aReport.inBytes, aReport.outBytes,
                      aReport.inPackets, aReport.outPackets, aReport.lag, aReport.minLag, aReport.maxLag);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}
