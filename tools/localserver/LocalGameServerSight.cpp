// A game master's line-of-sight test (LocalGameServer.h): "testLOS" {source,
// target} is answered with "onLOSResult" {start, end, clear} between the two
// where they stand now, at eye height. The world holds no walls, so the line
// is clear when both are known to stand in the start map; a source or target
// the server does not place gives a line that is not clear, from and to the
// played character where it lacks a place.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "net/EntityDescription.h"
#include "net/MethodDescription.h"
#include "tools/localserver/LocalMap.h"

#include <optional>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr sight = log4cxx::Logger::getLogger("drx.localserver");
        return sight;
    }

    // Metres above the feet the line is drawn at, about a being's eyes.
    constexpr float EyeHeight = 1.6f;
}

bool LocalGameServer::playLineOfSight(Session& aSession, const LocalEntity& aTarget, const MethodDescription& aMethod,
                                      const DataType::PropertyTree& aRequest)
{
    if (aMethod.name() != "testLOS" || aMethod.component() != MethodDescription::CELL || aSession.played < 0)
        return false;
    LocalCall answer;
    answer.method = aTarget.description->clientMethods().find("onLOSResult");
    if (answer.method == nullptr)
        return false;
    const auto placed = [&](std::int32_t aId) -> std::optional<DRX::Vector3> {
        if (aId == static_cast<std::int32_t>(aSession.playerId))
            return aSession.lastMove.position;
        const LocalSession* world = mWorld.session();
        if (world == nullptr || !aSession.beingsEntered || aSession.mapPath != startMap())
            return std::nullopt;
        for (const LocalEntity& being : world->beings)
            if (static_cast<std::int32_t>(being.id) == aId)
                return LocalMap::positionOf(being, now() - aSession.beingsEnteredAt);
        return std::nullopt;
    };
    std::int32_t source = 0;
    std::int32_t target = 0;
    aRequest.getProperty("aSourceEntityID", source);
    aRequest.getProperty("aTargetEntityID", target);
    const std::optional<DRX::Vector3> from = placed(source);
    const std::optional<DRX::Vector3> to = placed(target);
    DRX::Vector3 start = from.value_or(aSession.lastMove.position);
    DRX::Vector3 end = to.value_or(aSession.lastMove.position);
    start.y += EyeHeight;
    end.y += EyeHeight;
    const bool clear = from.has_value() && to.has_value();
    DRX_LOG_INFO(logger(), "line of sight from " << source << " to " << target << (clear ? ": clear" : ": not clear"));
    answer.arguments.setProperty("aStart", start);
    answer.arguments.setProperty("aEnd", end);
    answer.arguments.setProperty("aClear", static_cast<char>(clear ? 1 : 0));
    answer.given = {"aStart", "aEnd", "aClear"};
    sendCall(aSession.channel->bundle(), idOf(aSession, aTarget), answer, nullptr, false);
    return true;
}
