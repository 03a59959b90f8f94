// ObjectLifetime: a leak hunter's view of engine objects. Every object the
// engine constructs is stamped with its creation time; when the garbage
// collector purges one, its lifetime (milliseconds within a day: whole days
// are not counted) joins its class's statistics (DRX::DurationStats); the
// report lists the objects older than a given age, by class.
//
// install() hooks the engine's object construction and purge; the tables are
// common/'s process-wide ones. Game thread only.
#pragma once

#include "common/DRXDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class UObject;

namespace ObjectLifetime
{
    // Hooks construction and purge (GObjectLifetimeHooks); again: no change.
    void install();
    void uninstall();

    void onObjectConstructed(UObject* aObject);
    // Records the lifetime of a tracked object and forgets it; untracked: nothing.
    void onObjectPurged(UObject* aObject);
    // The same at aNow (tests).
    void onObjectPurged(UObject* aObject, const DRX::DateTime& aNow);

    // Milliseconds from aCreated to aNow within one day.
    std::uint32_t lifetimeWithinDay(const DRX::DateTime& aCreated, const DRX::DateTime& aNow);

    // The report's lines: per class with qualifying objects, in class order,
    // "<class>: <n> object(s) older than <age> ms; lifetimes min <a> max <b>
    // average <c> ms over <k>" and, when aListEach, "    <path> <age> ms" for
    // each. aMinimumAge in milliseconds; aSkipRootSet leaves out rooted objects.
    std::vector<std::string> report(std::uint32_t aMinimumAge, bool aSkipRootSet, bool aListEach);
}
