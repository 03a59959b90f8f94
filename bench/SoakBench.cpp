// The program's own frame loop, headless at the sign-in screen, for a
// million frames: the memory the process holds after a warm-up, per frame.
// The loop runs as ARVGame runs it (ARVMain, frames limited to the
// configured rate, each frame's start delivered to its subscribers) on a
// frame clock that moves only when the limiter waits, so that a million
// frames take seconds; a sampler thread reads the resident size and the
// frame counter.
//
// Goal: no growth per frame once warm (the "growth_bytes_per_frame" counter
// near 0; a page or two of noise over the run is 0.01 bytes a frame).
#include "launch/ARVLaunch.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnFrameClock.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr std::uint64_t WarmFrames = 100'000;
    constexpr std::uint64_t SoakFrames = 1'000'000;

    // The frame clock: a wait passes at once to its deadline, and a turn of
    // the spin is a tenth of a millisecond, so the spin ends in a few turns.
    double GFakeSeconds = 0.0;
    double FakeSeconds()
    {
        return GFakeSeconds;
    }
    void FakeSleep(double aUntil)
    {
        GFakeSeconds = std::max(GFakeSeconds, aUntil);
    }
    void FakeYield()
    {
        GFakeSeconds += 0.0001;
    }

    std::uint64_t ResidentBytes()
    {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t size = 0;
        std::uint64_t resident = 0;
        statm >> size >> resident;
        return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    }

    // The loop thread counts frames without synchronisation; a stale read
    // only shifts a sample by a frame or two.
    std::uint64_t Frames()
    {
        return std::atomic_ref<std::uint64_t>(GFrameCounter).load(std::memory_order_relaxed);
    }

    void SoakFrameLoop(benchmark::State& aState)
    {
        const std::filesystem::path user =
            std::filesystem::temp_directory_path() / ("arv_soak_" + std::to_string(::getpid()));
        // Frames after the fifth count their time towards SECONDS: 1/60 s
        // each at the sample configuration's rate of 60.
        const std::string seconds = std::to_string(static_cast<double>(WarmFrames + SoakFrames) / 60.0);
        const std::string base = std::string("BASEDIR=") + ARV_CONTENT_DIR;
        const std::string userDir = "USERDIR=" + user.string();
        const std::string secondsSwitch = "SECONDS=" + seconds;
        const char* const arguments[] = {"ARVGame", "NOWINDOW", base.c_str(), userDir.c_str(), secondsSwitch.c_str()};
        GFrameClock = {&FakeSeconds, &FakeSleep, &FakeYield};
        for (auto _ : aState)
        {
            std::atomic<bool> done{false};
            std::uint64_t warmBytes = 0;
            std::uint64_t warmFrame = 0;
            std::uint64_t lastBytes = 0;
            std::uint64_t lastFrame = 0;
            std::thread sampler([&] {
                while (!done.load())
                {
                    const std::uint64_t frame = Frames();
                    const std::uint64_t bytes = ResidentBytes();
                    if (warmFrame == 0 && frame >= WarmFrames)
                    {
                        warmFrame = frame;
                        warmBytes = bytes;
                    }
                    // The last sample inside the loop, before the exit frees.
                    if (warmFrame != 0 && frame < WarmFrames + SoakFrames)
                    {
                        lastFrame = frame;
                        lastBytes = bytes;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            const int result = ARVMain(static_cast<int>(std::size(arguments)), arguments);
            done.store(true);
            sampler.join();
            if (result != 0 || lastFrame <= warmFrame)
            {
                aState.SkipWithError("the frame loop did not run its frames");
                break;
            }
            const double frames = static_cast<double>(lastFrame - warmFrame);
            aState.counters["frames"] = frames;
            aState.counters["warm_resident_MB"] = static_cast<double>(warmBytes) / (1 << 20);
            aState.counters["growth_bytes_per_frame"] =
                (static_cast<double>(lastBytes) - static_cast<double>(warmBytes)) / frames;
        }
        std::error_code ignored;
        std::filesystem::remove_all(user, ignored);
    }
}

// One run: the program's start-up and exit happen once a process.
BENCHMARK(SoakFrameLoop)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
