#include "common/DRXProfilerCompilerTraits.h"

#include "common/DRXLog.h"
#include "platform/os/OSProcessor.h"
#include "platform/os/OSTime.h"

namespace
{
    // The performance counter counts nanoseconds (platform/os/OSTime.h).
    constexpr std::uint64_t MeasureNanoseconds = 50ull * 1000 * 1000;
    constexpr int Rounds = 3;

    void busyWait50Milliseconds()
    {
        const std::uint64_t start = OS::PerformanceCounter();
        while (OS::PerformanceCounter() - start < MeasureNanoseconds)
        {
        }
    }

    void readCounterOnly()
    {
        static_cast<void>(OS::PerformanceCounter());
    }

    std::uint64_t measure(void (*aCall)())
    {
        const std::uint64_t before = OS::ReadSerialisedTimeStampCounter();
        aCall();
        return OS::ReadSerialisedTimeStampCounter() - before;
    }
}

double MSCompilerTraits::getCPUSpeed(std::uint64_t& aCyclesPerSecond)
{
    std::uint64_t total = 0;
    std::uint64_t overhead = 0;
    for (int round = 0; round < Rounds; ++round)
    {
        total += measure(&busyWait50Milliseconds);
        overhead += measure(&readCounterOnly);
    }
    DRX_LOG_INFO(DRX::Log::profiler(), "MSCompilerTraits::getCPUSpeed(), calculating CPU speed:"
                                           << "Total = " << total << " Overhead = " << overhead
                                           << "Difference = " << (total - overhead));
    const std::uint64_t cyclesPer50Ms = (total - overhead) / Rounds;
    aCyclesPerSecond = cyclesPer50Ms * 20;
    const std::uint64_t cyclesPerMs = cyclesPer50Ms / 50;
    const double speed = static_cast<double>(cyclesPerMs) / 1000.0;
    DRX_LOG_INFO(DRX::Log::profiler(), "Calculated Processor Speed: " << speed << " MHz");
    return speed;
}
