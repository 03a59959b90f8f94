/*
 * Keeps the waypoints on the player's map in step with beings and mission places by sending
 * onMapInfo calls. Both ticks work out where a being is at the given time, compare that with what
 * State holds from earlier ticks, and send a waypoint when it is new or has moved, or a delete
 * when it no longer belongs on the map. State must therefore last between ticks.
 */
#include "tools/localserver/LocalMap.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A being's waypoint is told apart by KeyID with SysID 0, a mission's by SysID with KeyID 0:
    // being 2005 gives 0/2005, mission 7 gives 7/0. A delete must carry the same pair as the
    // waypoint it removes.
    DataType::PropertyTree Waypoint(std::int32_t aBeing, std::int32_t aWorldId, const DRX::Vector3& aAt, bool aDelete,
                                    std::int32_t aMission = 0)
    {
        DataType::PropertyTree arguments;
        arguments.setProperty("SysTypeID", std::uint32_t{0});
        arguments.setProperty("SysID", static_cast<std::uint32_t>(aMission));
        arguments.setProperty("KeyID", static_cast<std::uint32_t>(aBeing));
        arguments.setProperty("WorldID", aWorldId);
        arguments.setProperty("Location", aAt);
        arguments.setProperty("Lifetime", std::uint32_t{0});
        arguments.setProperty("Delete", static_cast<std::uint8_t>(aDelete ? 1 : 0));
        return arguments;
    }
}

namespace LocalMap
{
    std::int32_t worldIdOf(const LocalEntity& aPlayer)
    {
        // The first setupWorldParameters call that holds a worldId decides; 0 means none was
        // found.
        for (const LocalCall& call : aPlayer.calls)
        {
            std::int32_t worldId = 0;
            if (call.method != nullptr && call.method->name() == "setupWorldParameters" &&
                call.arguments.getProperty("worldId", worldId))
                return worldId;
        }
        return 0;
    }

    DRX::Vector3 positionOf(const LocalEntity& aBeing, double aSeconds)
    {
        // A path needs two points to be walked, and then wins over recorded moves; without either,
        // the being stands at its own position.
        if (aBeing.path.size() >= 2)
            return PathMove(aBeing, aSeconds).position;
        if (!aBeing.moves.empty())
            return aBeing.moves.back().position;
        return aBeing.position;
    }

    void tick(State& aState, std::int32_t aPlayer, std::int32_t aWorldId, const std::vector<LocalEntity>& aBeings,
              double aSeconds, const LocalCombat::Send& aSend, const std::function<bool(const LocalEntity&)>& aOnMap)
    {
        for (const LocalEntity& being : aBeings)
        {
            const auto id = static_cast<std::int32_t>(being.id);
            const DRX::Vector3 position = positionOf(being, aSeconds);
            const auto sent = aState.sent.find(id);
            if (aOnMap && !aOnMap(being))
            {
                // Off the character's map: its waypoint goes, and comes
                // back when the character does.
                if (sent != aState.sent.end())
                {
                    aState.sent.erase(sent);
                    aSend(aPlayer, "onMapInfo", Waypoint(id, aWorldId, position, true));
                }
                continue;
            }
            // A centimetre is the client's smallest step.
            if (sent != aState.sent.end() && std::fabs(sent->second.x - position.x) < 0.01f &&
                std::fabs(sent->second.y - position.y) < 0.01f && std::fabs(sent->second.z - position.z) < 0.01f)
                continue;
            // Stored only when sent, so small steps add up: at 0.004 a tick along one axis, the
            // third tick reaches 0.012 and goes out.
            aState.sent[id] = position;
            aSend(aPlayer, "onMapInfo", Waypoint(id, aWorldId, position, false));
        }
    }

    void tickPlaces(State& aState, std::int32_t aPlayer, std::int32_t aWorldId,
                    const std::map<std::int32_t, std::int32_t>& aPlaces, const std::vector<LocalEntity>& aBeings,
                    double aSeconds, const LocalCombat::Send& aSend, const std::function<bool(const LocalEntity&)>& aOnMap)
    {
        std::map<std::int32_t, DRX::Vector3> now;
        for (const auto& [mission, beingId] : aPlaces)
        {
            const auto being = std::find_if(aBeings.begin(), aBeings.end(),
                                            [&](const LocalEntity& aEach) { return static_cast<std::int32_t>(aEach.id) == beingId; });
            // Left out of now, the mission's earlier waypoint is deleted by the loop below.
            if (being == aBeings.end() || (aOnMap && !aOnMap(*being)))
                continue;
            const DRX::Vector3 position = positionOf(*being, aSeconds);
            now[mission] = position;
            const auto sent = aState.placesSent.find(mission);
            if (sent != aState.placesSent.end() && std::fabs(sent->second.x - position.x) < 0.01f &&
                std::fabs(sent->second.y - position.y) < 0.01f && std::fabs(sent->second.z - position.z) < 0.01f)
                continue;
            aSend(aPlayer, "onMapInfo", Waypoint(0, aWorldId, position, false, mission));
        }
        // The being may be gone by now, so the delete carries the stored position. This must run
        // before placesSent is replaced, as it needs the earlier tick's missions.
        for (const auto& [mission, position] : aState.placesSent)
            if (now.count(mission) == 0)
                aSend(aPlayer, "onMapInfo", Waypoint(0, aWorldId, position, true, mission));
        aState.placesSent = std::move(now);
    }
}
