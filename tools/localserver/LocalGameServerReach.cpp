// The reach of interaction (LocalGameServer.h): where the played character
// stands against the beings it asks, and what closes when it walks away.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "platform/server/MethodDescription.h"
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
    if (range <= 0.0f || aMethod.name() != "interact" || aMethod.component() != MethodDescription::CELL)
        return false;
    std::int32_t target = 0;
    aRequest.getProperty("OverrideTarget", target);
    const LocalSession* world = mWorld.session();
    const bool isBeing = world != nullptr && std::any_of(world->beings.begin(), world->beings.end(), [&](const LocalEntity& aBeing) {
                             return static_cast<std::int32_t>(aBeing.id) == target;
                         });
    const std::optional<float> distance = reachTo(aSession, target);
    if (!isBeing || (distance && *distance <= range + LocalCombat::PositionSlack))
        return false;
    LocalRefusals::Refuse(combatSend(aSession), static_cast<std::int32_t>(aSession.playerId), LocalRefusals::System::Reach,
                          target, LocalRefusals::TooFar, "an interact with a being out of reach");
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
    if (map == aSession.mapPath)
        return;
    DRX_LOG_INFO(logger(), "the played character goes to " << map);
    aSession.mapPath = map;
    closeOpen(aSession, [](std::int32_t) { return true; }, LocalRefusals::LeftTheArea);
}
