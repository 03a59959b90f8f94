// Lifetime statistics of engine objects: when each live object was
// registered, and per class the shortest, longest and total lifetime of the
// objects it has lost. Fed by the engine's object construction and garbage
// purge, read by the text command that lists long-lived objects.
//
// Game thread only: no lock is taken. Both tables draw their nodes from the
// scalable allocator; an exhausted allocator throws "scalable_malloc failed"
// and leaves the table as it was.
#pragma once

#include "common/DRXDateTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include <tbb/scalable_allocator.h>

namespace DRX
{
    struct DurationStats
    {
        // Milliseconds. A record with count 0 has no meaningful minimum or maximum.
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        std::uint64_t total = 0;
        std::int32_t count = 0;

        // Adds one duration in milliseconds. The average, where wanted, is total / count.
        void addSample(std::uint32_t aDuration);
    };

    // Object address (as an unsigned number) -> time of registration.
    using ObjectStartTimeMap = std::map<std::uintptr_t, DateTime, std::less<std::uintptr_t>,
                                        tbb::scalable_allocator<std::pair<const std::uintptr_t, DateTime>>>;
    // Class object address -> statistics of its objects' lifetimes. Only grows.
    using ClassLifetimeStatsMap = std::map<std::uintptr_t, DurationStats, std::less<std::uintptr_t>,
                                           tbb::scalable_allocator<std::pair<const std::uintptr_t, DurationStats>>>;

    // The process-wide tables, created empty on first use, destroyed at exit.
    ObjectStartTimeMap& ObjectStartTimes();
    ClassLifetimeStatsMap& ClassLifetimeStats();

    // The object's registration time; registers it with the current time
    // when it has none. Later calls return the same stored time.
    DateTime& getObjectStartTime(const void* aObject);
    // The object's entry, or ObjectStartTimes().end(); inserts nothing.
    ObjectStartTimeMap::iterator findObjectStartTime(const void* aObject);
    // The class's record; an all-zero record is inserted for a new class.
    DurationStats& getClassLifetimeStats(const void* aClass);
}
