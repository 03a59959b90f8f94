// GameWorldConstants: the parameters of the world the player is in, as the
// server sends them on entering it (setupWorldParameters): the world's id,
// weather set, day length and clock, gravity and the expected speed of a
// being in every gait and direction. The beings' movement reads the speeds
// through the entity services (installed here at connect); every change is
// announced at once with Event_World_ConstantsChanged. In play in the editor
// there is no server: the constants come from [ARVGame.ARVBeing] instead.
//
// One instance for the process, made by the first GetInstance and never
// destroyed; the start-up step after the engine's initialisation connects
// it, the shut-down disconnects it. Game thread only.
#pragma once

#include "entities/WorldMovementConstants.h"
#include "net/events/NetworkEvents.h"

#include <cstdint>

struct Event_Editor_BeginPIE;

class GameWorldConstants
{
public:
    static GameWorldConstants& GetInstance();
    virtual ~GameWorldConstants() = default;

    // Subscribes (or removes) both handlers on the process hub and hands the
    // beings these speeds (or the neutral ones).
    void connect();
    void disconnect();

    void onSetupWorldParameters(const Event_NetIn_setupWorldParameters* aEvent, void* aSubject);
    void onBeginPIE(const Event_Editor_BeginPIE* aEvent, void* aSubject);

    // The speeds in metres per second, gravity (zero or negative) and the
    // jump speed.
    const WorldMovementConstants& movement() const { return mMovement; }
    std::int32_t worldId() const { return mWorldId; }
    std::int32_t weatherSetId() const { return mWeatherSetId; }
    std::int32_t minToRealMinutes() const { return mMinToRealMinutes; }
    std::int32_t minutesPerDay() const { return mMinutesPerDay; }
    std::int32_t currentTimeInSeconds() const { return mCurrentTimeInSeconds; }

    // Public for tests; the program has the one GetInstance makes.
    GameWorldConstants() = default;

private:
    WorldMovementConstants mMovement;
    std::int32_t mWorldId = -1;
    std::int32_t mWeatherSetId = 0;
    std::int32_t mMinToRealMinutes = 0;
    std::int32_t mMinutesPerDay = 0;
    std::int32_t mCurrentTimeInSeconds = 0;
    bool mConnected = false;
};
