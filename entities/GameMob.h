// GameMob: the client class of the server's creatures ("ARVMob" and
// "ARVPet"). On top of the being it keeps the aggression level that the
// server may override, which the local player's hostility test reads: 1 to
// 3 hostile, 4 not hostile, anything else (5 when not overridden) leaves it
// to the faction rules. A mob is ready for its appearance only once its
// entity flags have arrived. Its pawn gets an avatar filter.
// Game thread only.
#pragma once

#include "entities/GameBeing.h"

#include <cstdint>

class Event_NetIn_onAggressionOverrideCleared;
class Event_NetIn_onAggressionOverrideUpdate;

class GameMob : public GameBeing
{
public:
    static constexpr std::int32_t DefaultAggressionLevel = 5;

    GameMob();
    ~GameMob() override;

    bool isReadyForAppearance() const override;
    void connectEvents() override;
    void disconnectEvents() override;
    void onPawnAttached() override;

    std::int32_t getAggressionLevel() const { return mAggressionLevel; }

    void onAggressionOverrideUpdate(Event_NetIn_onAggressionOverrideUpdate* aEvent, GameEntitySubject aSubject);
    void onAggressionOverrideCleared(Event_NetIn_onAggressionOverrideCleared* aEvent, GameEntitySubject aSubject);

protected:
    std::int32_t mAggressionLevel = DefaultAggressionLevel;
};
