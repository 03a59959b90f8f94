/*
 * Forwards entity-layer requests to level scripting through three function pointers, null until
 * installed and replaceable at any time, also by null. Console and entity events without a sink
 * are logged and dropped.
 */
#include "entities/LevelScriptEvents.h"

#include "platform/engine/UnLog.h"

#include <string>

namespace
{
    LevelScriptEvents::ConsoleEventSink GSink = nullptr;
    LevelScriptEvents::TimeOfDaySink GTimeOfDaySink = nullptr;
    LevelScriptEvents::EntityEventSink GEntityEventSink = nullptr;
}

void LevelScriptEvents::setConsoleEventSink(ConsoleEventSink aSink)
{
    GSink = aSink;
}

void LevelScriptEvents::fireConsoleEvent(std::string_view aName)
{
    if (GSink == nullptr)
    {
        // The name is copied into a std::string because a string_view need not end in the null
        // that %s relies on.
        debugf("DevKismet", "Console event \"%s\" requested without level scripting", std::string(aName).c_str());
        return;
    }
    const int fired = GSink(aName);
    debugf("DevKismet", "Console event \"%s\" fired %d script event(s)", std::string(aName).c_str(), fired);
}

void LevelScriptEvents::setTimeOfDaySink(TimeOfDaySink aSink)
{
    GTimeOfDaySink = aSink;
}

void LevelScriptEvents::notifyTimeOfDay(float aTime, float aWind, std::uint8_t aWeather)
{
    // Unlike the other two, a time of day without a sink is dropped silently.
    if (GTimeOfDaySink != nullptr)
        GTimeOfDaySink(aTime, aWind, aWeather);
}

void LevelScriptEvents::setEntityEventSink(EntityEventSink aSink)
{
    GEntityEventSink = aSink;
}

void LevelScriptEvents::playEntityEvent(GameEntity& aEntity, std::int32_t aKind)
{
    if (GEntityEventSink == nullptr)
    {
        debugf("Kismet", "Event %d of an entity not played without level scripting", aKind);
        return;
    }
    GEntityEventSink(aEntity, aKind);
}
