// The hierarchical profiler and the processor timing.
//
// Named scopes are measured in processor cycles and arranged as a call tree
// (one node per distinct scope path; nodes are matched by the name's
// pointer, not its text, so names must be string literals or otherwise
// live for the whole run). Only the profiled thread records: the thread of
// the last Reset, the main thread once "DRXPROFILE" turned the profiler on.
// Scopes on other threads are ignored, so the tree needs no lock. Every
// 1000 frames FrameStep writes a report to the report file and resets.
//
// The processor timing (cycles per second, seconds per cycle) is calibrated
// once by SystemInfo::Gather; until then every time reads 0.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace DRX
{
    struct ProcessorTiming
    {
        static std::uint64_t cyclesPerSecond;
        static double secondsPerCycle;
        static double speedMHz;
    };

    // The time-stamp counter (or the counter a test put in its place).
    std::uint64_t ReadCycleCounter();
    using CycleCounter = std::uint64_t (*)();
    // For tests: replaces the counter; null restores the processor's.
    void SetCycleCounter(CycleCounter aCounter);

    class Profiler
    {
    public:
        struct Node
        {
            const char* name = nullptr;
            std::int32_t totalCalls = 0;
            std::uint64_t totalCycles = 0;
            std::uint64_t startCycles = 0;
            std::int32_t recursionCount = 0;
            Node* parent = nullptr;
            Node* child = nullptr;   // first child; new children go first
            Node* sibling = nullptr;
        };

        // A scope is always StartScope/StopScope around a block, and only
        // while the profiler is on (ProfileScope does both).
        static void StartScope(const char* aName);
        static void StopScope();

        // The calling thread becomes the profiled thread; every node's calls
        // and cycles go to 0 (the tree stays); the reset time is now.
        static void Reset();
        // Seconds since the last reset.
        static double TimeSinceReset();

        static void TurnOn(); // and Reset; there is no way back to off
        static bool IsOn();

        // Once at the start of every frame: at frames 0, 1000, 2000... writes
        // the report, resets and zeroes the shader cache counters.
        static void FrameStep();
        static std::uint64_t FrameCounter();

        // Creates (truncates) the report file. False when it cannot be
        // created: reports are then lost and nothing else changes.
        static bool OpenReportFile(const std::string& aPath);
        static void CloseReportFile();
        // The open report file, or null.
        static std::ostream* ReportStream();
        static void WriteReport();

        static const Node& Root();

        // Depth-first over all nodes from the root (depth 0), each node's
        // children in list order.
        class Iterator
        {
        public:
            explicit Iterator(const Node* aNode) : mNode(aNode) {}
            const Node& operator*() const { return *mNode; }
            const Node* operator->() const { return mNode; }
            int depth() const { return mDepth; }
            Iterator& operator++();
            bool atEnd() const { return mNode == nullptr; }

        private:
            const Node* mNode;
            int mDepth = 0;
        };
    };

    // Opens a scope when the profiler is on, closes it when it was opened.
    class ProfileScope
    {
    public:
        explicit ProfileScope(const char* aName) : mOpened(Profiler::IsOn())
        {
            if (mOpened)
                Profiler::StartScope(aName);
        }
        ~ProfileScope()
        {
            if (mOpened)
                Profiler::StopScope();
        }
        ProfileScope(const ProfileScope&) = delete;
        ProfileScope& operator=(const ProfileScope&) = delete;

    private:
        bool mOpened;
    };

    // Adds the cycles spent in its scope to *aAccumulator; each thread keeps
    // its own accumulator.
    class ScopedCycleTimer
    {
    public:
        explicit ScopedCycleTimer(std::uint64_t* aAccumulator) : mAccumulator(aAccumulator), mStart(ReadCycleCounter()) {}
        ~ScopedCycleTimer() { *mAccumulator += ReadCycleCounter() - mStart; }
        ScopedCycleTimer(const ScopedCycleTimer&) = delete;
        ScopedCycleTimer& operator=(const ScopedCycleTimer&) = delete;

    private:
        std::uint64_t* mAccumulator;
        std::uint64_t mStart;
    };

    // Whole milliseconds, rounded up.
    std::uint64_t CyclesToMilliseconds(std::uint64_t aCycles);

    // The shader compilation cache's counters; FrameStep zeroes them with
    // each report. Any thread.
    struct ShaderCacheCounters
    {
        static void CountHit();
        static void CountMiss();
        static std::uint32_t Hits();
        static std::uint32_t Misses();
        static void Clear();
    };
}
