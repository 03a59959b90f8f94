#include "common/DRXProfiler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
    // The profiler's cycle counter in these tests: advanced by hand, one
    // cycle a millisecond.
    std::uint64_t GFakeCycles = 0;
    std::uint64_t fakeCounter()
    {
        return GFakeCycles;
    }

    class ProfilerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mReport = fs::temp_directory_path() / ("arv_profile_" + std::to_string(::getpid()) + ".txt");
            mSavedSecondsPerCycle = DRX::ProcessorTiming::secondsPerCycle;
            DRX::ProcessorTiming::secondsPerCycle = 0.001;
            DRX::SetCycleCounter(&fakeCounter);
            ASSERT_TRUE(DRX::Profiler::OpenReportFile(mReport.string()));
        }
        void TearDown() override
        {
            DRX::Profiler::CloseReportFile();
            DRX::SetCycleCounter(nullptr);
            DRX::ProcessorTiming::secondsPerCycle = mSavedSecondsPerCycle;
            fs::remove(mReport);
        }

        std::string report()
        {
            DRX::Profiler::CloseReportFile();
            std::ifstream file(mReport);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

        static void spend(std::uint64_t aMilliseconds) { GFakeCycles += aMilliseconds; }

        fs::path mReport;
        double mSavedSecondsPerCycle = 0.0;
    };
}

// Runs first: the profiler cannot be turned off again.
TEST_F(ProfilerTest, WhileOffScopesRecordNothingAndReportsShowOnlyHeaders)
{
    ASSERT_FALSE(DRX::Profiler::IsOn());
    DRX::Profiler::Reset();
    {
        DRX::ProfileScope scope("off scope");
        spend(5);
    }
    DRX::Profiler::WriteReport();
    const std::string text = report();
    EXPECT_NE(text.find("total_time= 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("off scope"), std::string::npos) << text;
    EXPECT_EQ(DRX::Profiler::Root().child, nullptr);
}

TEST_F(ProfilerTest, ReportListsTheCallTreeWithTimesAndAPerNameSummary)
{
    static const char frame[] = "Frame";
    static const char work[] = "Work";
    static const char otherWork[] = "Work"; // equal text, another name
    DRX::Profiler::TurnOn();
    GFakeCycles = 1000;
    DRX::Profiler::Reset();
    for (int i = 0; i < 2; ++i)
    {
        DRX::ProfileScope outer(frame);
        spend(10);
        {
            DRX::ProfileScope inner(work);
            spend(20);
            // Recursion under the same name is timed once, outermost.
            DRX::ProfileScope again(work);
            spend(5);
        }
        {
            DRX::ProfileScope inner(otherWork);
            spend(15);
        }
    }
    std::thread([] {
        DRX::ProfileScope ignored("other thread");
        spend(1000);
    }).join();
    DRX::Profiler::WriteReport();
    const std::string text = report();

    // Frame: 2 calls, 100 ms; Work: 2 calls (+2 recursive), 50 ms;
    // the other Work: 2 calls, 30 ms.
    const char* expected =
        "total_time= 0.1\n"
        "Time since last reset: 1.1\n"
        "%TOTAL  %PARENT      CALLS    MS/CALL  DEPTH   TTIME(s)\tNAME\n"
        "\n"
        "100.00   100.00          2     50.00000      1     0.10000    Frame\n"
        " 30.00    30.00          2     15.00000      2     0.03000      Work\n"
        " 50.00    50.00          4     12.50000      2     0.05000      Work\n"
        "\n"
        "\n"
        "%TOTAL      CALLS    MS/CALL  NAME\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(^\n\nBEGIN \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n\d+\n)")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\nEND \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n$)"))) << text;
    EXPECT_EQ(text.find("other thread"), std::string::npos) << "only the profiled thread records";
    // One summary line per name pointer: the two "Work" nodes stay apart.
    const std::size_t summary = text.find("%TOTAL      CALLS");
    EXPECT_NE(text.find("100.00          2   50.00000  Frame\n", summary), std::string::npos) << text;
    EXPECT_NE(text.find(" 50.00          4   12.50000  Work\n", summary), std::string::npos) << text;
    EXPECT_NE(text.find(" 30.00          2   15.00000  Work\n", summary), std::string::npos) << text;
}

TEST_F(ProfilerTest, FrameStepReportsEveryThousandFramesAndResets)
{
    DRX::ShaderCacheCounters::CountHit();
    DRX::ShaderCacheCounters::CountMiss();
    const std::uint64_t first = DRX::Profiler::FrameCounter();
    const std::uint64_t frames = 2001;
    for (std::uint64_t i = 0; i < frames; ++i)
        DRX::Profiler::FrameStep();
    std::uint64_t expected = 0;
    for (std::uint64_t frame = first; frame < first + frames; ++frame)
        expected += frame % 1000 == 0 ? 1 : 0;
    const std::string text = report();
    std::size_t reports = 0;
    for (std::size_t at = text.find("BEGIN "); at != std::string::npos; at = text.find("BEGIN ", at + 1))
        ++reports;
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(DRX::ShaderCacheCounters::Hits(), 0u);
    EXPECT_EQ(DRX::ShaderCacheCounters::Misses(), 0u);
}

// Regression: the profiled thread's id was a plain value read by every
// thread that entered a scope while the main thread reset it (a data race
// under ThreadSanitizer).
TEST_F(ProfilerTest, OtherThreadsEnterScopesWhileTheMainThreadResets)
{
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load())
        {
            DRX::Profiler::StartScope("worker scope");
            DRX::Profiler::StopScope();
        }
    });
    for (int i = 0; i < 2000; ++i)
        DRX::Profiler::Reset();
    stop = true;
    worker.join();
    DRX::Profiler::WriteReport();
    EXPECT_EQ(report().find("worker scope"), std::string::npos) << "only the main thread is profiled";
}

TEST_F(ProfilerTest, AReportFileThatCannotBeCreatedLosesReportsOnly)
{
    EXPECT_FALSE(DRX::Profiler::OpenReportFile("/nonexistent-folder/perf.txt"));
    EXPECT_EQ(DRX::Profiler::ReportStream(), nullptr);
    DRX::Profiler::WriteReport();
    DRX::Profiler::FrameStep();
}

TEST_F(ProfilerTest, CycleTimersAccumulateAndConvertRoundingUp)
{
    std::uint64_t accumulator = 0;
    for (int i = 0; i < 3; ++i)
    {
        DRX::ScopedCycleTimer timer(&accumulator);
        spend(2);
    }
    EXPECT_EQ(accumulator, 6u);
    DRX::ProcessorTiming::secondsPerCycle = 1.0 / 1048576.0; // exact in binary
    EXPECT_EQ(DRX::CyclesToMilliseconds(1048576), 1000u);
    EXPECT_EQ(DRX::CyclesToMilliseconds(1048577), 1001u) << "a part of a millisecond rounds up";
    EXPECT_EQ(DRX::CyclesToMilliseconds(1024), 1u);
    EXPECT_EQ(DRX::CyclesToMilliseconds(0), 0u);
}
