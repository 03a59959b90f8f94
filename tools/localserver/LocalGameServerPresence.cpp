// Who sees whom (LocalGameServer.h): the ids the played characters go by,
// their moves passed on to the other clients, and the beings and other
// characters entering and leaving a client's world.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "platform/server/ServerProtocol.h"
#include "tools/localserver/LocalGameServerLog.h"

#include <algorithm>
#include <cmath>

namespace
{
    using LocalGameServerLog::logger;
}

// The player is recognised by address, so aEntity must be the world's own object and not a copy.
// Until the session has a playerId, the id from the world data stands.
EntityID LocalGameServer::idOf(const Session& aSession, const LocalEntity& aEntity) const
{
    return &aEntity == &mWorld.session()->player && aSession.playerId != 0 ? aSession.playerId : aEntity.id;
}

// Counts up from the world's player id to the first free one: with the player at 100, a being at
// 101 and another client playing as 100, the result is 102. The session itself is left out, so it
// can get its former id again.
EntityID LocalGameServer::freePlayerId(const Session& aSession) const
{
    const LocalSession& world = *mWorld.session();
    const auto taken = [&](EntityID aId) {
        if (aId == mWorld.account().id)
            return true;
        for (const LocalEntity& being : world.beings)
            if (being.id == aId)
                return true;
        for (const LocalEntity& entity : mWorld.entities())
            if (entity.id == aId)
                return true;
        // A session at the character screens holds no id, even if its playerId still has the value
        // of its last play.
        for (const auto& [address, other] : mSessions)
            if (&other != &aSession && other.played >= 0 && other.playerId == aId)
                return true;
        return false;
    };
    // Bounded: at most MaxSessions ids are taken by other sessions.
    EntityID id = world.player.id;
    while (taken(id))
        ++id;
    return id;
}

void LocalGameServer::onAvatarUpdate(Session& aSession, BinaryIStream& aData)
{
    EntityID id = 0;
    SpaceID space = 0;
    EntityID vehicle = 0;
    LocalMove move;
    float pitch = 0.0f;
    float roll = 0.0f;
    std::uint8_t physics = 0;
    Position3D global;
    std::uint8_t flag = 0;
    // The order of the reads is the layout of the message. Pitch, roll, physics, the global
    // position and the flag are read only to get through it and are not used.
    aData >> id >> space >> vehicle >> move.position.x >> move.position.y >> move.position.z >> move.velocity.x >>
        move.velocity.y >> move.velocity.z >> move.yaw >> pitch >> roll >> physics >> global.x >> global.y >> global.z >>
        flag;
    if (aData.error())
    {
        DRX_LOG_WARN(logger(), "a move that is cut short; dropped");
        return;
    }
    // A null id is taken to mean the client's own character.
    if (aSession.played < 0 || (id != aSession.playerId && id != NULL_ENTITY_ID))
    {
        DRX_LOG_WARN(logger(), "a move of entity " << id << ", which the client does not steer; dropped");
        return;
    }
    // A NaN or infinite place kept in lastMove would spoil each distance measured from it later.
    if (!std::isfinite(move.position.x) || !std::isfinite(move.position.y) || !std::isfinite(move.position.z) ||
        !std::isfinite(move.yaw))
    {
        DRX_LOG_WARN(logger(), "a move to no finite place; dropped");
        return;
    }
    // On a refusal lastMove still holds the last accepted place, the one acceptMove sends the
    // client back to.
    if (!acceptMove(aSession, move))
        return;
    // Kept even before the character is in the world, because enterCharacter shows it to others at
    // this place.
    aSession.lastMove = move;
    if (!inWorld(aSession))
        return;
    for (auto& [address, viewer] : mSessions)
        if (&viewer != &aSession && inWorld(viewer))
            sendCharacterMove(viewer, aSession);
}

// Each character is built from the world's one player entity, with the same type, space and
// properties; only the id and the move are its own. The entity has to be created before its
// properties, method and move can refer to it.
void LocalGameServer::enterCharacter(Session& aViewer, const Session& aPlayer)
{
    const LocalEntity& player = mWorld.session()->player;
    Mercury::Bundle& bundle = aViewer.channel->bundle();
    bundle.startMessage(ClientInterface::enterAoI);
    bundle << aPlayer.playerId << player.space << EntityID{0};
    bundle.startMessage(ClientInterface::createEntity);
    bundle << aPlayer.playerId << player.type << player.space << EntityID{0};
    sendProperties(bundle, player);
    if (const MethodDescription* visible = player.description->clientMethods().find("onVisible"))
        startMethod(bundle, aPlayer.playerId, *visible);
    sendCharacterMove(aViewer, aPlayer);
}

void LocalGameServer::leaveOthers(Session& aSession)
{
    if (!inWorld(aSession))
        return;
    for (auto& [address, viewer] : mSessions)
    {
        if (&viewer == &aSession || !inWorld(viewer))
            continue;
        viewer.channel->bundle().startMessage(ClientInterface::leaveAoI);
        viewer.channel->bundle() << aSession.playerId << std::uint16_t{0};
        // Sent at once, since these are other clients' channels and not the one being answered.
        viewer.channel->send();
    }
}

void LocalGameServer::reenterPlayer(Session& aSession)
{
    // A map order in the world (the ring's) took the client's character out
    // of the world with the old map; its ready on the new one brings it back.
    Mercury::Bundle& bundle = aSession.channel->bundle();
    bundle.startMessage(ClientInterface::enterAoI);
    bundle << aSession.playerId << mWorld.session()->player.space << EntityID{0};
}

// Does its work once per play: the flag makes a second call return at once, until backToCharacters
// clears it.
void LocalGameServer::enterBeings(Session& aSession)
{
    if (aSession.beingsEntered)
        return;
    aSession.beingsEntered = true;
    // The zero point of the beings' paths for this client: sendPathMoves and reachTo both subtract
    // it, so reach is measured against the same path time the client is shown.
    aSession.beingsEnteredAt = now();
    aSession.shownBeings.clear();
    enterMapBeings(aSession);
    // The characters of the other clients in the world, and this one to them.
    for (auto& [address, other] : mSessions)
    {
        if (&other == &aSession || !inWorld(other))
            continue;
        // Both directions are needed, as neither client knows the other's character yet.
        enterCharacter(aSession, other);
        enterCharacter(other, aSession);
        other.channel->send();
    }
}

// May be called again after a map change: beings already listed in shownBeings are skipped, so
// none is created twice on the client.
void LocalGameServer::enterMapBeings(Session& aSession)
{
    for (const LocalEntity& being : mWorld.session()->beings)
    {
        if (!onCharactersMap(aSession, being) || shown(aSession, being))
            continue;
        sendEntity(aSession.channel->bundle(), being, false);
        aSession.shownBeings.push_back(being.id);
    }
}

bool LocalGameServer::onCharactersMap(const Session& aSession, const LocalEntity& aBeing) const
{
    // A being without a map belongs to the start map, so it matches only while the character is
    // there.
    return (aBeing.map.empty() ? startMap() : aBeing.map) == aSession.mapPath;
}

bool LocalGameServer::shown(const Session& aSession, const LocalEntity& aBeing)
{
    return std::find(aSession.shownBeings.begin(), aSession.shownBeings.end(), aBeing.id) != aSession.shownBeings.end();
}
