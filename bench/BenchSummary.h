// The ratios a benchmark program prints after its table, computed from the
// same run's results: the console reporter keeps each benchmark's figures
// by name (the median when the run has repetitions), and after the run each
// comparison prints one line, ours against theirs.
//
// A comparison uses items per second when both sides count items, else real
// time per iteration. With repetitions each side's coefficient of variation
// follows, so a ratio inside the noise reads as such. A side that did not
// run (filtered out, or failed) prints "not run" instead of a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace ArvBench
{
    struct Figures
    {
        double mNanosecondsPerIteration = 0.0; // real time
        double mItemsPerSecond = 0.0;          // 0: the benchmark counts none
        double mVariation = -1.0;              // coefficient of variation; < 0: not repeated
        std::map<std::string, double> mCounters; // the user counters, same run type as the rest
    };

    // "812 ns", "59.8 us", "1.87 ms".
    inline std::string formatTime(double aNanoseconds)
    {
        char text[32];
        if (aNanoseconds < 1e3)
            std::snprintf(text, sizeof text, "%.3g ns", aNanoseconds);
        else if (aNanoseconds < 1e6)
            std::snprintf(text, sizeof text, "%.3g us", aNanoseconds / 1e3);
        else
            std::snprintf(text, sizeof text, "%.3g ms", aNanoseconds / 1e6);
        return text;
    }

    class SummaryReporter : public benchmark::ConsoleReporter
    {
    public:
        // Colour only on a terminal, as the default reporter does.
        SummaryReporter() : benchmark::ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_Color : OO_None) {}

        void ReportRuns(const std::vector<Run>& aRuns) override
        {
            benchmark::ConsoleReporter::ReportRuns(aRuns);
            for (const Run& run : aRuns)
            {
                if (run.error_occurred)
                    continue;
                Figures& figures = mFigures[run.run_name.str()];
                const bool items = run.counters.count("items_per_second") != 0;
                if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv")
                {
                    // The variation of what the comparison uses.
                    figures.mVariation =
                        items ? run.counters.at("items_per_second").value : run.real_accumulated_time;
                    continue;
                }
                const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
                const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
                if (!median && !single)
                    continue;
                figures.mNanosecondsPerIteration =
                    run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                figures.mItemsPerSecond = items ? run.counters.at("items_per_second").value : 0.0;
                for (const auto& [name, counter] : run.counters)
                    figures.mCounters[name] = counter.value;
            }
        }

        const Figures* find(const std::string& aName) const
        {
            const auto found = mFigures.find(aName);
            return found == mFigures.end() || found->second.mNanosecondsPerIteration <= 0.0 ? nullptr : &found->second;
        }

        // "<label>  ours <a>  theirs <b>  ours 1.85x faster (cv 1.2% / 0.8%)";
        // aOursName and aTheirsName replace "ours" and "theirs".
        void compare(const std::string& aLabel, const std::string& aOurs, const std::string& aTheirs,
                     const char* aOursName = "ours", const char* aTheirsName = "theirs") const
        {
            const Figures* ours = find(aOurs);
            const Figures* theirs = find(aTheirs);
            if (ours == nullptr || theirs == nullptr)
            {
                std::printf("  %-44s not run\n", aLabel.c_str());
                return;
            }
            // speed > 1: ours does the same work in less time.
            double speed = 0.0;
            std::string oursText;
            std::string theirsText;
            if (ours->mItemsPerSecond > 0.0 && theirs->mItemsPerSecond > 0.0)
            {
                speed = ours->mItemsPerSecond / theirs->mItemsPerSecond;
                oursText = formatRate(ours->mItemsPerSecond);
                theirsText = formatRate(theirs->mItemsPerSecond);
            }
            else
            {
                speed = theirs->mNanosecondsPerIteration / ours->mNanosecondsPerIteration;
                oursText = formatTime(ours->mNanosecondsPerIteration);
                theirsText = formatTime(theirs->mNanosecondsPerIteration);
            }
            std::string variation;
            if (ours->mVariation >= 0.0 && theirs->mVariation >= 0.0)
            {
                char text[48];
                std::snprintf(text, sizeof text, " (cv %.1f%% / %.1f%%)", 100.0 * ours->mVariation,
                              100.0 * theirs->mVariation);
                variation = text;
            }
            std::printf("  %-44s %s %-10s %s %-10s %s %.2fx %s%s\n", aLabel.c_str(), aOursName, oursText.c_str(),
                        aTheirsName, theirsText.c_str(), aOursName, speed >= 1.0 ? speed : 1.0 / speed,
                        speed >= 1.0 ? "faster" : "SLOWER", variation.c_str());
        }

    private:
        static std::string formatRate(double aPerSecond)
        {
            char text[32];
            if (aPerSecond >= 1e6)
                std::snprintf(text, sizeof text, "%.3gM/s", aPerSecond / 1e6);
            else
                std::snprintf(text, sizeof text, "%.3gk/s", aPerSecond / 1e3);
            return text;
        }

        std::map<std::string, Figures> mFigures;
    };

    // The body of main: runs the selected benchmarks with the summary
    // reporter, then prints aSummary's lines under a heading.
    inline int runWithSummary(int aArgc, char** aArgv, const std::function<void(const SummaryReporter&)>& aSummary)
    {
        benchmark::Initialize(&aArgc, aArgv);
        if (benchmark::ReportUnrecognizedArguments(aArgc, aArgv))
            return 1;
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\nSummary (same run; median of the repetitions when repeated):\n");
        aSummary(reporter);
        std::fflush(stdout);
        benchmark::Shutdown();
        return 0;
    }
}
