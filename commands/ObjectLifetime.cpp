/*
 * Keeps a creation stamp for engine objects and turns it into a lifetime sample of the object's
 * class at purge. The two hooks set by install feed the process-wide start-time table:
 * construction adds an entry, purge reads and erases it. report walks the entries that are left
 * and sets them beside the statistics of the objects already purged.
 */
#include "commands/ObjectLifetime.h"

#include "common/DRXDurationStats.h"
#include "common/DRXString.h"
#include "platform/engine/UnObject.h"

#include <cstdio>
#include <map>

namespace ObjectLifetime
{
    void install()
    {
        GObjectLifetimeHooks.Constructed = &onObjectConstructed;
        // The lambda settles which onObjectPurged overload runs: the one that reads the clock
        // itself.
        GObjectLifetimeHooks.Purged = [](UObject* aObject) { onObjectPurged(aObject); };
    }

    void uninstall()
    {
        GObjectLifetimeHooks.Constructed = nullptr;
        GObjectLifetimeHooks.Purged = nullptr;
    }

    void onObjectConstructed(UObject* aObject)
    {
        DRX::getObjectStartTime(aObject);
    }

    std::uint32_t lifetimeWithinDay(const DRX::DateTime& aCreated, const DRX::DateTime& aNow)
    {
        constexpr std::int64_t day = DRX::DateTime::millisecondsPerDay;
        const std::int64_t difference = static_cast<std::int64_t>(aNow.timeOfDay()) - aCreated.timeOfDay();
        // The signed difference is negative when midnight lies between the two times, and % keeps
        // that sign, so a day is added and the result reduced again. Created at 23:59:59
        // (86399000) and purged at 00:00:01 (1000): -86398000 + 86400000 = 2000 ms.
        return static_cast<std::uint32_t>(((difference % day) + day) % day);
    }

    void onObjectPurged(UObject* aObject)
    {
        DRX::DateTime now;
        now.now();
        onObjectPurged(aObject, now);
    }

    void onObjectPurged(UObject* aObject, const DRX::DateTime& aNow)
    {
        const auto tracked = DRX::findObjectStartTime(aObject);
        if (tracked == DRX::ObjectStartTimes().end())
            return;
        // The sample comes before the erase, which invalidates the iterator it reads. The object's
        // class is read here too, so the hook must run while the object is still readable.
        DRX::getClassLifetimeStats(aObject->GetClass()).addSample(lifetimeWithinDay(tracked->second, aNow));
        DRX::ObjectStartTimes().erase(tracked);
    }

    std::vector<std::string> report(std::uint32_t aMinimumAge, bool aSkipRootSet, bool aListEach)
    {
        DRX::DateTime now;
        now.now();
        // Class -> its qualifying objects with their ages, each in walk order.
        std::map<const UClass*, std::vector<std::pair<const UObject*, std::uint32_t>>> groups;
        for (const auto& [address, created] : DRX::ObjectStartTimes())
        {
            // The key is the object's address and is dereferenced below, so the table must hold
            // live objects only; the erase at purge keeps it so.
            const auto* object = reinterpret_cast<const UObject*>(address);
            const std::uint32_t age = (now - created).ms() % DRX::DateTime::millisecondsPerDay;
            if (age < aMinimumAge || (aSkipRootSet && object->HasAnyFlags(RF_RootSet)))
                continue;
            groups[object->GetClass()].emplace_back(object, age);
        }

        std::vector<std::string> lines;
        for (const auto& [objectClass, objects] : groups)
        {
            const DRX::DurationStats& stats = DRX::getClassLifetimeStats(objectClass);
            const std::string name = objectClass != nullptr ? DRX::narrow(objectClass->GetName()) : "(no class)";
            char line[512];
            // A class with no purged object yet has a count of 0 and gets the average 0 instead of
            // a division by zero.
            std::snprintf(line, sizeof line,
                          "%s: %zu object(s) older than %u ms; lifetimes min %u max %u average %llu ms over %d",
                          name.c_str(), objects.size(), aMinimumAge, stats.minimum, stats.maximum,
                          static_cast<unsigned long long>(stats.count > 0 ? stats.total / stats.count : 0),
                          stats.count);
            lines.emplace_back(line);
            if (!aListEach)
                continue;
            for (const auto& [object, age] : objects)
            {
                // snprintf cuts the text to the buffer, so a very long path loses its end and the
                // age behind it.
                std::snprintf(line, sizeof line, "    %s %u ms", DRX::narrow(object->GetPathName()).c_str(), age);
                lines.emplace_back(line);
            }
        }
        return lines;
    }
}
