// GamePlayer: the client class of the server's player entities ("ARVPlayer"
// and "ARVGmPlayer"). On top of the being it keeps the archetype, the
// entities the player is in a duel with and the mobs that have threat on it;
// the local player's hostility test reads both sets. Every change of them
// re-evaluates the interaction of the entities concerned. Its pawn gets an
// avatar filter, which smooths the server's movement.
//
// A server event that lacks a property its handler reads is dropped whole
// after its check is recorded (a missing archetype keeps the old one).
// Game thread only.
#pragma once

#include "entities/GameBeing.h"

#include <cstdint>
#include <set>

class Event_NetIn_onArchetypeUpdate;
class Event_NetIn_onDuelEntitiesClear;
class Event_NetIn_onDuelEntitiesRemove;
class Event_NetIn_onDuelEntitiesSet;
class Event_NetIn_onThreatenedMobsUpdate;
struct Event_Player_PvpUpdate;

class GamePlayer : public GameBeing
{
public:
    using EntityIdSet = std::set<std::int32_t>;

    GamePlayer();
    ~GamePlayer() override;

    void connectEvents() override;
    void disconnectEvents() override;
    // The being's steps, then a new avatar filter for the pawn.
    void onPawnAttached() override;

    std::int32_t getArchetype() const { return mArchetype; }
    const EntityIdSet& getDuelEntities() const { return mDuelEntities; }
    const EntityIdSet& getThreatenedMobs() const { return mThreatenedMobs; }

    // Asks the server to reload the player's weapon (aReloadType is the
    // server's reload kind).
    void requestReload(std::uint8_t aReloadType);

    void onArchetypeUpdate(Event_NetIn_onArchetypeUpdate* aEvent, GameEntitySubject aSubject);
    void onPvpUpdate(const Event_Player_PvpUpdate* aEvent, void* aSubject);
    void onDuelEntitiesSet(Event_NetIn_onDuelEntitiesSet* aEvent, GameEntitySubject aSubject);
    void onDuelEntitiesRemove(Event_NetIn_onDuelEntitiesRemove* aEvent, GameEntitySubject aSubject);
    void onDuelEntitiesClear(Event_NetIn_onDuelEntitiesClear* aEvent, GameEntitySubject aSubject);
    void onThreatenedMobsUpdate(Event_NetIn_onThreatenedMobsUpdate* aEvent, GameEntitySubject aSubject);

protected:
    std::int32_t mArchetype = 0;
    EntityIdSet mDuelEntities;
    EntityIdSet mThreatenedMobs;
};
