// The map markers the local server hands the played character: one mission
// waypoint per being of the world (the server's "onMapInfo", system type 0,
// the being's id as key), sent when the being first stands somewhere and
// again whenever it moved, so that the client's minimap follows the drones.
// Server coordinates (metres, y up).
#pragma once

#include "tools/localserver/LocalCombat.h"
#include "tools/localserver/LocalWorld.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace LocalMap
{
    // What one session was sent.
    struct State
    {
        std::map<std::int32_t, DRX::Vector3> sent;
        // The missions' places sent, by mission id.
        std::map<std::int32_t, DRX::Vector3> placesSent;
    };

    // The world id of the player's "setupWorldParameters" call; 0 without one.
    std::int32_t worldIdOf(const LocalEntity& aPlayer);

    // Where aBeing stands aSeconds after the beings entered: on its path, at
    // its last move, or at its position.
    DRX::Vector3 positionOf(const LocalEntity& aBeing, double aSeconds);

    // Sends the map info of every being that moved since the last send, of
    // those aOnMap picks (all without it); a being sent that aOnMap no longer
    // picks gets its waypoint deleted.
    void tick(State& aState, std::int32_t aPlayer, std::int32_t aWorldId, const std::vector<LocalEntity>& aBeings,
              double aSeconds, const LocalCombat::Send& aSend,
              const std::function<bool(const LocalEntity&)>& aOnMap = {});

    // The missions' places (mission id, being, as LocalMissions::places
    // gives them) as mission waypoints of system id = the mission id, key
    // 0, where each being stands; a mission that has none any more (done,
    // or its being off the character's map) gets its waypoint deleted.
    void tickPlaces(State& aState, std::int32_t aPlayer, std::int32_t aWorldId,
                    const std::map<std::int32_t, std::int32_t>& aPlaces, const std::vector<LocalEntity>& aBeings,
                    double aSeconds, const LocalCombat::Send& aSend,
                    const std::function<bool(const LocalEntity&)>& aOnMap = {});
}
