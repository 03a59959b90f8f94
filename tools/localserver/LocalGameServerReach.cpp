// The reach of interaction (LocalGameServer.h): where the played character
// stands against the beings it asks, and what closes when it walks away.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "net/MethodDescription.h"
#include "tools/localserver/LocalMap.h"
#include "tools/localserver/LocalRefusals.h"

#include <algorithm>
#include <cmath>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr reach = log4cxx::Logger::getLogger("drx.localserver");
        return reach;
    }

    // Metres beyond the reach at which what is open closes, so that a
    // character standing at the edge does not open and close it by turns.
    constexpr float LeaveMargin = 1.0f;
}

namespace
{
    // A move may come this much later than the client made it (latency,
    // a burst of held moves), and a jump or a step down adds a little.
    constexpr double LatencySlackSeconds = 2.0;
    constexpr float JumpSlack = 2.0f;
    // Frame timing lets an honest run come out a little faster than its gait.
    constexpr float SpeedSlack = 1.25f;
    // Without gaits in the world: a brisk run.
    constexpr float DefaultTopSpeed = 10.0f;
}

bool LocalGameServer::acceptMove(Session& aSession, const LocalMove& aMove)
{
    // A game master moves as the right allows (flying, ghosting, placed by
    // hand): only the map's bounds hold.
    if (aSession.gameMaster)
    {
        const float bounds = mWorld.mapBounds();
        if (bounds <= 0.0f || (std::fabs(aMove.position.x) <= bounds && std::fabs(aMove.position.z) <= bounds &&
                               std::fabs(aMove.position.y) <= bounds))
        {
            aSession.checkedAt = -1.0;
            return true;
        }
    }
    const double time = now();
    const float speed = (mTopSpeed > 0.0f ? mTopSpeed : DefaultTopSpeed) * SpeedSlack;
    const float most = static_cast<float>(speed * LatencySlackSeconds) + JumpSlack;
    const Position3D& from = aSession.lastMove.position;
    // The server placed the character since (playing it, a map order): the
    // check starts afresh from there.
    if (aSession.checkedAt < 0.0 || from.x != aSession.checkedFrom.x || from.y != aSession.checkedFrom.y ||
        from.z != aSession.checkedFrom.z)
    {
        aSession.moveBudget = most;
        aSession.checkedAt = time;
    }
    aSession.moveBudget = std::min(most, aSession.moveBudget + static_cast<float>(speed * (time - aSession.checkedAt)));
    aSession.checkedAt = time;
    aSession.checkedFrom = from;
    const float bounds = mWorld.mapBounds();
    // Along the ground: falls are the terrain's, not the client's speed.
    const float distance = std::hypot(aMove.position.x - from.x, aMove.position.z - from.z);
    const bool outside = bounds > 0.0f && (std::fabs(aMove.position.x) > bounds || std::fabs(aMove.position.z) > bounds ||
                                           std::fabs(aMove.position.y) > bounds);
    if (!outside && distance <= aSession.moveBudget)
    {
        aSession.moveBudget -= distance;
        aSession.checkedFrom = aMove.position;
        return true;
    }
    DRX_LOG_WARN(logger(), "a move of " << distance << " m to " << aMove.position.x << " " << aMove.position.y << " "
                                        << aMove.position.z << (outside ? ", outside the map's bounds" : ", faster than the character runs")
                                        << "; refused, the character is put back");
    // The order that placed it on the map it is on (a play starts on the start map).
    std::string orderMap;
    if (aSession.mapOrder)
        aSession.mapOrder->getProperty("mapPath", orderMap);
    DataType::PropertyTree order = aSession.mapOrder && orderMap == aSession.mapPath ? *aSession.mapOrder : mStartMapOrder;
    order.setProperty("Location", DRX::Vector3{from.x, from.y, from.z});
    order.setProperty("Direction", DRX::Vector3{0.0f, 0.0f, aSession.lastMove.yaw});
    combatSend(aSession)(static_cast<std::int32_t>(aSession.playerId), "onClientMapLoad", order);
    aSession.channel->send();
    return false;
}

const std::string& LocalGameServer::startMap() const
{
    return mStartMap;
}

std::optional<float> LocalGameServer::reachTo(const Session& aSession, std::int32_t aBeing) const
{
    const LocalSession* world = mWorld.session();
    if (world == nullptr || !aSession.beingsEntered)
        return std::nullopt;
    for (const LocalEntity& being : world->beings)
    {
        if (static_cast<std::int32_t>(being.id) != aBeing)
            continue;
        if (!onCharactersMap(aSession, being))
            return std::nullopt;
        const DRX::Vector3 at = LocalMap::positionOf(being, now() - aSession.beingsEnteredAt);
        const Position3D& player = aSession.lastMove.position;
        // Along the ground: heights follow the terrain on either side.
        return std::hypot(at.x - player.x, at.z - player.z);
    }
    return std::nullopt;
}

bool LocalGameServer::refuseOutOfReach(Session& aSession, const MethodDescription& aMethod,
                                       const DataType::PropertyTree& aRequest)
{
    const float range = mWorld.interactionRange();
    const bool crafts = aMethod.name() == "craft" && mWorld.missions().workbench() != 0;
    if (range <= 0.0f || (aMethod.name() != "interact" && !crafts) || aMethod.component() != MethodDescription::CELL)
        return false;
    // Crafting is an interaction with the workbench: it needs the same reach.
    std::int32_t target = mWorld.missions().workbench();
    if (!crafts)
        aRequest.getProperty("OverrideTarget", target);
    const LocalSession* world = mWorld.session();
    const bool isBeing = world != nullptr && std::any_of(world->beings.begin(), world->beings.end(), [&](const LocalEntity& aBeing) {
                             return static_cast<std::int32_t>(aBeing.id) == target;
                         });
    const std::optional<float> distance = reachTo(aSession, target);
    if (!isBeing || (distance && *distance <= range + LocalCombat::PositionSlack))
        return false;
    LocalRefusals::Refuse(combatSend(aSession), static_cast<std::int32_t>(aSession.playerId), LocalRefusals::System::Reach,
                          target, LocalRefusals::TooFar, crafts ? "a craft out of the workbench's reach" : "an interact with a being out of reach");
    return true;
}

bool LocalGameServer::refuseOffMap(Session& aSession, const MethodDescription& aMethod,
                                   const DataType::PropertyTree& aRequest)
{
    if (aMethod.name() != "interact" || aMethod.component() != MethodDescription::CELL)
        return false;
    std::int32_t target = 0;
    aRequest.getProperty("OverrideTarget", target);
    const auto& beings = mWorld.session()->beings;
    const auto being = std::find_if(beings.begin(), beings.end(),
                                    [&](const LocalEntity& aEach) { return static_cast<std::int32_t>(aEach.id) == target; });
    if (being == beings.end() || onCharactersMap(aSession, *being))
        return false;
    LocalRefusals::Refuse(combatSend(aSession), static_cast<std::int32_t>(aSession.playerId), LocalRefusals::System::Reach,
                          target, LocalRefusals::TooFar, "an interact with a being of another map");
    return true;
}

void LocalGameServer::closeOpen(Session& aSession, const std::function<bool(std::int32_t aBeing)>& aClose,
                                std::uint16_t aCode)
{
    const LocalCombat::Send send = combatSend(aSession);
    const auto player = static_cast<std::int32_t>(aSession.playerId);
    const auto closing = [&](std::int32_t aBeing, const char* aWhat) {
        if (aBeing == 0 || !aClose(aBeing))
            return false;
        DRX_LOG_INFO(logger(), "the " << aWhat << " of being " << aBeing << " closes");
        LocalRefusals::Refuse(send, player, LocalRefusals::System::Reach, aBeing,
                              static_cast<LocalRefusals::Code>(aCode), "the player is no longer there");
        return true;
    };
    if (closing(aSession.items.vendor, "store"))
        LocalItems::closeStore(aSession.items, player, send);
    if (closing(aSession.items.openLoot, "loot list"))
        LocalItems::closeLoot(aSession.items);
    if (closing(aSession.combat.trainer, "trainer"))
        LocalCombat::closeTrainer(aSession.combat);
    if (closing(aSession.missions.greeted, "greeting"))
        LocalMissions::endTalk(aSession.missions);
}

void LocalGameServer::checkReach(Session& aSession)
{
    const float range = mWorld.interactionRange();
    if (range <= 0.0f || !aSession.beingsEntered || aSession.played < 0)
        return;
    closeOpen(
        aSession,
        [&](std::int32_t aBeing) {
            const std::optional<float> distance = reachTo(aSession, aBeing);
            return !distance || *distance > range + LocalCombat::PositionSlack + LeaveMargin;
        },
        LocalRefusals::WalkedAway);
}

void LocalGameServer::onMapOrder(Session& aSession, const DataType::PropertyTree& aArguments)
{
    std::string map;
    DRX::Vector3 location;
    aArguments.getProperty("mapPath", map);
    aArguments.getProperty("Location", location);
    aSession.lastMove.position = location;
    aSession.mapOrder = aArguments;
    if (map == aSession.mapPath)
        return;
    DRX_LOG_INFO(logger(), "the played character goes to " << map);
    aSession.mapPath = map;
    closeOpen(aSession, [](std::int32_t) { return true; }, LocalRefusals::LeftTheArea);
}
