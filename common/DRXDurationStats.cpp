/*
 * Keeps two process-wide tables keyed by object or class address and folds single durations into a
 * running minimum, maximum, total and count.
 */
#include "common/DRXDurationStats.h"

namespace DRX
{
    void DurationStats::addSample(std::uint32_t aDuration)
    {
        // The first sample sets both bounds, as a minimum left at its initial 0 could never be
        // undercut. Samples 40, 10 and 70 give minimum 10, maximum 70, total 120.
        if (count == 0)
        {
            minimum = aDuration;
            maximum = aDuration;
        }
        else if (aDuration < minimum)
            minimum = aDuration;
        else if (aDuration > maximum)
            maximum = aDuration;
        total += aDuration;
        ++count;
    }

    ObjectStartTimeMap& ObjectStartTimes()
    {
        static ObjectStartTimeMap table;
        return table;
    }

    ClassLifetimeStatsMap& ClassLifetimeStats()
    {
        static ClassLifetimeStatsMap table;
        return table;
    }

    DateTime& getObjectStartTime(const void* aObject)
    {
        auto& table = ObjectStartTimes();
        const auto key = reinterpret_cast<std::uintptr_t>(aObject);
        // One search serves as both lookup and insertion hint. The returned reference stays valid
        // while other objects are added, until this entry is erased.
        auto found = table.lower_bound(key);
        if (found == table.end() || found->first != key)
        {
            DateTime now;
            now.now();
            found = table.emplace_hint(found, key, now);
        }
        return found->second;
    }

    ObjectStartTimeMap::iterator findObjectStartTime(const void* aObject)
    {
        return ObjectStartTimes().find(reinterpret_cast<std::uintptr_t>(aObject));
    }

    DurationStats& getClassLifetimeStats(const void* aClass)
    {
        return ClassLifetimeStats()[reinterpret_cast<std::uintptr_t>(aClass)];
    }
}
