// How the entity layer reaches level scripts, which sit above it: the world
// subsystem installs the sink at start-up. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

class GameEntity;

namespace LevelScriptEvents
{
    // Plays the entry of aKind of the entity's cooked event set on its pawn
    // and fires aKind with the beings' output selector.
    using EntityEventSink = void (*)(GameEntity& aEntity, std::int32_t aKind);
    void setEntityEventSink(EntityEventSink aSink);
    void playEntityEvent(GameEntity& aEntity, std::int32_t aKind);

    // Fires the console events of that name in the current map's scripts;
    // returns how many fired.
    using ConsoleEventSink = int (*)(std::string_view aName);
    void setConsoleEventSink(ConsoleEventSink aSink);
    // Through the sink; without one (no level scripting) the request is logged.
    void fireConsoleEvent(std::string_view aName);

    // Stores the server's time of day in the world and tells the current
    // map's time-of-day events.
    using TimeOfDaySink = void (*)(float aTime, float aWind, std::uint8_t aWeather);
    void setTimeOfDaySink(TimeOfDaySink aSink);
    void notifyTimeOfDay(float aTime, float aWind, std::uint8_t aWeather);
}
