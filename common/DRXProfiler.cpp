/*
 * Times nested scopes on one thread as a call tree and prints the tree as a text report.
 * StartScope moves to a child of the current node, creating it on first use; StopScope adds the
 * elapsed cycles and returns to the parent, so starts and stops must pair up. Reset makes the
 * calling thread the profiled one, and scopes on other threads are ignored. FrameStep periodically
 * writes the report, then clears the figures. The tree has no lock and relies on that thread test;
 * the shader cache counters are atomic.
 */
#include "common/DRXProfiler.h"

#include "platform/os/OSProcessor.h"
#include "platform/os/OSSystem.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

namespace DRX
{
    // Until secondsPerCycle is set, every cycle count converts to a time of zero.
    std::uint64_t ProcessorTiming::cyclesPerSecond = 0;
    double ProcessorTiming::secondsPerCycle = 0.0;
    double ProcessorTiming::speedMHz = 0.0;

    namespace
    {
        CycleCounter GCycleCounter = &OS::ReadTimeStampCounter;

        // Reports happen every this many frames.
        constexpr std::uint64_t ReportInterval = 1000;
        // A name without a terminator this early is taken for gone.
        constexpr std::size_t MaxNameLength = 1024;
        // Deeper levels print with the indentation of this one.
        constexpr int MaxIndentLevels = 127;

        // Frees aNode, its later siblings and all nodes below them. Only children recurse, so
        // stack use follows the tree's depth, not its width. The sibling is read before the node
        // is deleted.
        void freeSubtree(Profiler::Node* aNode)
        {
            while (aNode != nullptr)
            {
                Profiler::Node* next = aNode->sibling;
                freeSubtree(aNode->child);
                delete aNode;
                aNode = next;
            }
        }

        struct ProfilerState
        {
            Profiler::Node root{"Root"};
            Profiler::Node* current = &root;
            // Written by Reset on the main thread, read by every thread that
            // enters a scope.
            std::atomic<std::uint32_t> profiledThread{0};
            std::atomic<bool> on{false};
            std::uint64_t resetTime = 0;
            std::uint64_t frameCounter = 0;
            std::ofstream report;

            // The root is a member, not a heap block, so freeing starts with its children.
            ~ProfilerState() { freeSubtree(root.child); }
        };

        ProfilerState& state()
        {
            static ProfilerState profiler;
            return profiler;
        }

        std::atomic<std::uint32_t> GShaderCacheHits{0};
        std::atomic<std::uint32_t> GShaderCacheMisses{0};

        bool isProfiledThread()
        {
            // The id is fetched once per thread and kept, so a scope on another thread costs
            // little more than a load and a compare.
            thread_local const std::uint32_t self = OS::CurrentThreadId();
            return self == state().profiledThread.load(std::memory_order_relaxed);
        }

        double seconds(std::uint64_t aCycles)
        {
            return static_cast<double>(aCycles) * ProcessorTiming::secondsPerCycle;
        }

        const char* printableName(const char* aName)
        {
            return aName == nullptr || strnlen(aName, MaxNameLength) == MaxNameLength ? "(Name No Longer Exists)" : aName;
        }

        std::string localTimeText(std::time_t aNow)
        {
            char text[64] = {};
            // ctime_r ends its text with a newline; the failure value is a newline too, so a line
            // is ended either way.
            if (ctime_r(&aNow, text) == nullptr)
                return "\n";
            return text;
        }

        double percentOf(double aPart, double aWhole)
        {
            return aWhole > 0.0 ? aPart / aWhole * 100.0 : 0.0;
        }
    }

    std::uint64_t ReadCycleCounter()
    {
        return GCycleCounter();
    }

    // Null restores the time stamp counter. Change the counter only while no scope is open, or
    // StopScope subtracts a start read from one clock from the reading of another. The pointer is
    // not atomic, so no other thread may be reading it meanwhile.
    void SetCycleCounter(CycleCounter aCounter)
    {
        GCycleCounter = aCounter != nullptr ? aCounter : &OS::ReadTimeStampCounter;
    }

    void Profiler::StartScope(const char* aName)
    {
        if (!isProfiledThread())
            return;
        ProfilerState& profiler = state();
        // Names are compared by address, not by text, which keeps the search cheap: equal text at
        // two addresses makes two nodes. A name equal to the current node's is direct recursion
        // and stays on that node.
        if (aName != profiler.current->name)
        {
            Node* child = profiler.current->child;
            while (child != nullptr && child->name != aName)
                child = child->sibling;
            if (child == nullptr)
            {
                child = new Node;
                child->name = aName;
                child->parent = profiler.current;
                // New children go to the head of the list, so the report shows the most recently
                // created sibling first.
                child->sibling = profiler.current->child;
                profiler.current->child = child;
            }
            profiler.current = child;
        }
        Node& node = *profiler.current;
        ++node.totalCalls;
        // Only the outermost entry takes the start time. Entering a scope twice in direct
        // recursion counts two calls but one span, ended when recursionCount is back at 0.
        if (node.recursionCount++ == 0)
            node.startCycles = ReadCycleCounter();
    }

    void Profiler::StopScope()
    {
        if (!isProfiledThread())
            return;
        ProfilerState& profiler = state();
        Node& node = *profiler.current;
        if (node.parent == nullptr)
            return; // more stops than starts: the root is never left
        if (--node.recursionCount == 0)
        {
            // Zero calls here means Reset ran while the scope was open and it was not entered
            // since. Its start lies before the reset, so the span is dropped.
            if (node.totalCalls != 0)
                node.totalCycles += ReadCycleCounter() - node.startCycles;
            profiler.current = node.parent;
        }
    }

    // Clears the figures but keeps the nodes, the current position and the recursion counts, so
    // scopes open at this moment can still be stopped properly.
    void Profiler::Reset()
    {
        ProfilerState& profiler = state();
        profiler.profiledThread.store(OS::CurrentThreadId(), std::memory_order_relaxed);
        for (Iterator node(&profiler.root); !node.atEnd(); ++node)
        {
            auto& mutableNode = const_cast<Node&>(*node);
            mutableNode.totalCalls = 0;
            mutableNode.totalCycles = 0;
        }
        profiler.resetTime = ReadCycleCounter();
    }

    double Profiler::TimeSinceReset()
    {
        return seconds(ReadCycleCounter() - state().resetTime);
    }

    void Profiler::TurnOn()
    {
        state().on = true;
        Reset();
    }

    bool Profiler::IsOn()
    {
        return state().on.load(std::memory_order_relaxed);
    }

    void Profiler::FrameStep()
    {
        ProfilerState& profiler = state();
        // The first call, at frame 0, already reports and resets, then frames 1000, 2000 and so
        // on. The report must come first, since Reset wipes what it prints. The reset happens even
        // when no report file is open.
        if (profiler.frameCounter % ReportInterval == 0)
        {
            WriteReport();
            Reset();
            ShaderCacheCounters::Clear();
        }
        ++profiler.frameCounter;
    }

    std::uint64_t Profiler::FrameCounter()
    {
        return state().frameCounter;
    }

    bool Profiler::OpenReportFile(const std::string& aPath)
    {
        std::ofstream& report = state().report;
        if (report.is_open())
            report.close();
        // Drops error bits left by an earlier file before the new one is opened.
        report.clear();
        report.open(aPath, std::ios::out | std::ios::trunc);
        return report.is_open();
    }

    void Profiler::CloseReportFile()
    {
        if (state().report.is_open())
            state().report.close();
    }

    std::ostream* Profiler::ReportStream()
    {
        std::ofstream& report = state().report;
        return report.is_open() ? &report : nullptr;
    }

    const Profiler::Node& Profiler::Root()
    {
        return state().root;
    }

    // Depth-first step: first child, else next sibling, else the sibling of the nearest ancestor
    // that has one. Under a root with children A and C, where A holds B, the order is root, A, B,
    // C. Climbing past the root leaves mNode null, which ends the walk. Must not be called at the
    // end, as mNode is dereferenced at once.
    Profiler::Iterator& Profiler::Iterator::operator++()
    {
        if (mNode->child != nullptr)
        {
            mNode = mNode->child;
            ++mDepth;
            return *this;
        }
        while (mNode != nullptr && mNode->sibling == nullptr)
        {
            mNode = mNode->parent;
            --mDepth;
        }
        if (mNode != nullptr)
            mNode = mNode->sibling;
        return *this;
    }

    void Profiler::WriteReport()
    {
        std::ostream* out = ReportStream();
        if (out == nullptr)
            return;
        const Node& root = state().root;
        const std::time_t now = std::time(nullptr);
        *out << "\n\nBEGIN " << localTimeText(now) << static_cast<long long>(now) << "\n";

        // Only the root's children are summed, because their times already include everything
        // nested in them.
        float totalTime = 0.0f;
        for (const Node* child = root.child; child != nullptr; child = child->sibling)
            totalTime += static_cast<float>(seconds(child->totalCycles));
        *out << "total_time= " << totalTime << "\n";
        *out << "Time since last reset: " << TimeSinceReset() << "\n";
        *out << "%TOTAL  %PARENT      CALLS    MS/CALL  DEPTH   TTIME(s)\tNAME\n"
             << "\n";

        struct Summary
        {
            std::int64_t calls = 0;
            double seconds = 0.0;
        };
        std::map<const char*, Summary> byName; // by the name's identity
        char line[2048];
        for (Iterator node(&root); !node.atEnd(); ++node)
        {
            // Skips the line but not the children: a scope opened before the last reset may have
            // no calls while scopes inside it do. It also keeps the division by totalCalls valid.
            if (node->totalCalls == 0)
                continue;
            const double nodeSeconds = seconds(node->totalCycles);
            const double parentSeconds = node->parent != nullptr ? seconds(node->parent->totalCycles) : 0.0;
            // A parent without recorded time, such as the root, gives 100. Otherwise 0.25 s within
            // a parent of 1 s gives 25.
            const double ofParent = parentSeconds > 0.0 ? nodeSeconds / parentSeconds * 100.0 : 100.0;
            // Two spaces a level, at most 254, so that deep recursion cannot crowd the name out of
            // the line; the depth column still shows the true depth.
            const int indent = (node.depth() < MaxIndentLevels ? node.depth() : MaxIndentLevels) * 2;
            std::snprintf(line, sizeof line, "%6.2f   %6.2f  %9d  %11.5f  %5d %11.5f  %*s%s",
                          percentOf(nodeSeconds, totalTime), ofParent, node->totalCalls,
                          nodeSeconds * 1000.0 / node->totalCalls, node.depth(), nodeSeconds, indent, "",
                          printableName(node->name));
            *out << line << "\n";
            // Joins the nodes that share a name pointer under different parents. Only nodes with
            // calls get here, so the average below has no zero divisor. The map orders by address,
            // so the summary is not sorted by name or time.
            Summary& summary = byName[node->name];
            summary.calls += node->totalCalls;
            summary.seconds += nodeSeconds;
        }

        *out << "\n\n%TOTAL      CALLS    MS/CALL  NAME\n";
        for (const auto& [name, summary] : byName)
        {
            std::snprintf(line, sizeof line, "%6.2f  %9lld  %9.5f  %s", percentOf(summary.seconds, totalTime),
                          static_cast<long long>(summary.calls), summary.seconds * 1000.0 / static_cast<double>(summary.calls),
                          printableName(name));
            *out << line << "\n";
        }
        *out << "\nEND " << localTimeText(std::time(nullptr));
        out->flush();
    }

    std::uint64_t CyclesToMilliseconds(std::uint64_t aCycles)
    {
        // Rounds up, so any measurable time counts as at least 1: 2.5 ms gives 3.
        return static_cast<std::uint64_t>(std::ceil(seconds(aCycles) * 1000.0));
    }

    void ShaderCacheCounters::CountHit()
    {
        // Relaxed order is enough, as the counter stands alone and publishes no other data.
        GShaderCacheHits.fetch_add(1, std::memory_order_relaxed);
    }

    void ShaderCacheCounters::CountMiss()
    {
        GShaderCacheMisses.fetch_add(1, std::memory_order_relaxed);
    }

    std::uint32_t ShaderCacheCounters::Hits()
    {
        return GShaderCacheHits.load(std::memory_order_relaxed);
    }

    std::uint32_t ShaderCacheCounters::Misses()
    {
        return GShaderCacheMisses.load(std::memory_order_relaxed);
    }

    // The two stores are separate, so a thread counting meanwhile may land between them.
    void ShaderCacheCounters::Clear()
    {
        GShaderCacheHits = 0;
        GShaderCacheMisses = 0;
    }
}
