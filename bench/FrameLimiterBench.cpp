// The frame limiter on the operating system's clock: an idle game at 60
// frames a second, each frame's work nothing but the wait. Ours (the engine
// loop's appWaitForMaxTickRate) against the scheme it replaced, kept here as
// the baseline: sleep whole milliseconds while more than 5 ms remain, waking
// 3 ms early, then spin on sched_yield. Counters: the waiting thread's CPU
// time as a share of a core, and how far each frame's length fell from
// 1/60 s (mean and worst, microseconds).
#include "bench/BenchSummary.h"
#include "launch/LaunchEngineLoop.h"
#include "platform/os/OSTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <sched.h>
#include <time.h>

namespace
{
    constexpr float FrameRate = 60.0f;
    constexpr int FramesPerRepetition = 30;

    double ThreadCpuSeconds()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

    double YieldingWait(double aCurrentTime, float aDelta, float aMaxTickRate)
    {
        const float waitTime = 1.0f / aMaxTickRate - aDelta;
        if (waitTime <= 0.0f)
            return aCurrentTime;
        if (waitTime > 0.005f)
            OS::SleepMilliseconds(static_cast<std::uint32_t>((waitTime - 0.003f) * 1000.0f));
        double now = aCurrentTime;
        while (now - aCurrentTime < waitTime)
        {
            now = OS::Seconds();
            sched_yield();
        }
        return now;
    }

    template <double (*Wait)(double, float, float)>
    void BM_IdleFrames(benchmark::State& aState)
    {
        const double target = 1.0 / FrameRate;
        double errorSum = 0.0;
        double errorWorst = 0.0;
        std::int64_t frames = 0;
        double cpu = 0.0;
        double wall = 0.0;
        for (auto _ : aState)
        {
            const double cpuStart = ThreadCpuSeconds();
            const double wallStart = OS::Seconds();
            double frameStart = wallStart;
            for (int frame = 0; frame < FramesPerRepetition; ++frame)
            {
                const double now = OS::Seconds();
                const double end = Wait(now, static_cast<float>(now - frameStart), FrameRate);
                const double error = std::abs(end - frameStart - target);
                errorSum += error;
                errorWorst = std::max(errorWorst, error);
                frameStart = end;
                ++frames;
            }
            cpu += ThreadCpuSeconds() - cpuStart;
            wall += OS::Seconds() - wallStart;
        }
        aState.counters["cpu_percent"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
        aState.counters["error_mean_us"] = frames > 0 ? errorSum / static_cast<double>(frames) * 1e6 : 0.0;
        aState.counters["error_worst_us"] = errorWorst * 1e6;
    }

    BENCHMARK(BM_IdleFrames<&appWaitForMaxTickRate>)->Name("IdleFrames/limiter")->Iterations(1)->UseRealTime();
    BENCHMARK(BM_IdleFrames<&YieldingWait>)->Name("IdleFrames/yielding_baseline")->Iterations(1)->UseRealTime();

    void PrintCounters(const ArvBench::SummaryReporter& aReport, const char* aLabel, const std::string& aName)
    {
        const ArvBench::Figures* figures = aReport.find(aName);
        if (figures == nullptr)
        {
            std::printf("  %-44s not run\n", aLabel);
            return;
        }
        const auto counter = [&](const char* aCounter) {
            const auto found = figures->mCounters.find(aCounter);
            return found == figures->mCounters.end() ? 0.0 : found->second;
        };
        std::printf("  %-44s %.2f%% of a core, frame length off by %.0f us mean, %.0f us worst\n", aLabel,
                    counter("cpu_percent"), counter("error_mean_us"), counter("error_worst_us"));
    }
}

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        PrintCounters(aReport, "idle 60 Hz frames, limiter", "IdleFrames/limiter/iterations:1/real_time");
        PrintCounters(aReport, "idle 60 Hz frames, yielding baseline", "IdleFrames/yielding_baseline/iterations:1/real_time");
    });
}
