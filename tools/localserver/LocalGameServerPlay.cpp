// Playing the world (LocalGameServer.h): the session's own calls (the
// character screens, ready, logging off), the crouch, combat, items,
// missions and chat started and answered for the played character, and
// the progress it keeps when it goes back to the character list.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "platform/server/ServerProtocol.h"
#include "tools/localserver/LocalCookedData.h"
#include "tools/localserver/LocalGameServerLog.h"
#include "tools/localserver/LocalNames.h"

#include <algorithm>
#include <cmath>

namespace
{
    using LocalGameServerLog::logger;
}

// Returns true when the call has been dealt with, even if only by dropping it, and false when it
// is no crouch toggle or the client has no method to hear the new state.
bool LocalGameServer::playPosture(Session& aSession, const LocalEntity& aTarget, const MethodDescription& aMethod)
{
    // The state field's crouching bit, as the client reads it.
    constexpr std::int32_t StateCrouching = 0x4;
    if (aMethod.name() != "toggleCrouch" || aMethod.component() != MethodDescription::CELL)
        return false;
    // Only the caller's own character crouches; a being's state is the server's.
    if (idOf(aSession, aTarget) != aSession.playerId || aSession.playerId == 0)
    {
        DRX_LOG_WARN(logger(), "toggleCrouch addressed to entity " << idOf(aSession, aTarget)
                                                                  << ", not the caller's character; dropped");
        return true;
    }
    // The method is looked up before the flag flips, so a character whose client has no
    // onStateFieldUpdate keeps its old posture and the session never holds a state the client was
    // not told.
    LocalCall update;
    update.method = aTarget.description->clientMethods().find("onStateFieldUpdate");
    if (update.method == nullptr)
        return false;
    aSession.crouched = !aSession.crouched;
    // The field goes out whole, not as a change of one bit: 4 when crouched, 0 when standing, with
    // each other bit zero.
    update.arguments.setProperty("bStateField", aSession.crouched ? StateCrouching : std::int32_t{0});
    update.given.push_back("bStateField");
    sendCall(aSession.channel->bundle(), idOf(aSession, aTarget), update, nullptr, false);
    return true;
}

// Returns false only after endSession was called here, and true in each other case, including a
// method it does not know. With played below zero the client is at the character screens and just
// the account's methods count; from zero up, ready and the player's log off do.
bool LocalGameServer::playSession(Session& aSession, const MethodDescription& aMethod,
                                  const DataType::PropertyTree& aRequest)
{
    const LocalSession* session = mWorld.session();
    if (aSession.played < 0)
    {
        if (aMethod.name() == mWorld.logOffMethod())
        {
            endSession(aSession, 0);
            return false;
        }
        // Methods are told apart by address, not by name, so aMethod has to be the very
        // description the world's session points to; a copy of it would match nothing.
        if (session != nullptr && &aMethod == session->createOn)
        {
            std::string name;
            std::string extraName;
            aRequest.getProperty("Name", name);
            aRequest.getProperty("ExtraName", extraName);
            if (LocalNames::Fits(name) && LocalNames::Fits(extraName))
                createCharacter(aSession, aRequest);
            else
            {
                // The name is cut to 64 bytes for the log, since its length is the client's
                // choice; the full sizes are still logged as numbers.
                DRX_LOG_INFO(logger(), "a character named \"" << name.substr(0, 64) << "\" (" << name.size() << " bytes, "
                                                                << extraName.size() << " of extra name) is longer than "
                                                                << LocalNames::MaxCharacters << " characters; not created");
                sendCall(aSession.channel->bundle(), mWorld.account().id, session->createFailed, nullptr, false);
            }
        }
        else if (session != nullptr && &aMethod == session->playOn)
            playCharacter(aSession, aRequest);
        else if (session != nullptr && &aMethod == session->deleteOn)
            deleteCharacter(aSession, aRequest);
        return true;
    }
    // From here on session is used without a null check: a character can be in play only in a
    // world that has a session.
    if (&aMethod == session->readyOn)
    {
        // The first ready finds beingsEntered unset and goes straight to enterBeings. A later one,
        // after a map order, brings the character back first, then restarts the rings and adds the
        // new map's beings; the enterBeings call below then returns at once.
        if (aSession.beingsEntered)
        {
            reenterPlayer(aSession);
            mWorld.rings().restart(aSession.rings, aSession.playerId, combatSend(aSession));
            enterMapBeings(aSession);
        }
        enterBeings(aSession);
    }
    else if (&aMethod == session->playerLogOffOn)
    {
        // Zero, also kept when no value is read, leads back to the character list; any other value
        // ends the session.
        std::int64_t disconnect = 0;
        LocalIntegerValue(aRequest, session->playerLogOffArg, *session->playerLogOffArgType, disconnect);
        if (disconnect != 0)
        {
            endSession(aSession, 0);
            return false;
        }
        backToCharacters(aSession);
    }
    return true;
}

// The function handed out holds aSession by reference and looks the entity up anew at each call,
// so it must not outlive the session. Combat, items, missions and map orders all write to the
// client through it.
LocalCombat::Send LocalGameServer::combatSend(Session& aSession)
{
    return [this, &aSession](std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments) {
        const LocalSession& session = *mWorld.session();
        const LocalEntity* entity = aEntity == static_cast<std::int32_t>(aSession.playerId) ? &session.player : nullptr;
        // The loop runs to its end and a being replaces the player on an equal id, which is why
        // freePlayerId keeps the played ids apart from the beings' ids.
        for (const LocalEntity& being : session.beings)
            entity = static_cast<std::int32_t>(being.id) == aEntity ? &being : entity;
        LocalCall call;
        call.method = entity != nullptr ? entity->description->clientMethods().find(aMethod) : nullptr;
        if (call.method == nullptr)
        {
            DRX_LOG_WARN(logger(), "entity " << aEntity << " has no client method " << aMethod << "; not sent");
            return;
        }
        call.arguments = aArguments;
        sendCall(aSession.channel->bundle(), static_cast<EntityID>(aEntity), call, nullptr, false);
        // A map order moves the character on the client, so the server takes over the new place
        // and map as well; otherwise the next move would be measured from the old place.
        // acceptMove relies on this when it puts a character back.
        if (call.method->name() == "onClientMapLoad")
            onMapOrder(aSession, aArguments);
    };
}

// Starts whichever of combat, items and missions has not started yet, then advances combat by one
// tick. All hooks are in place before that tick, and they hold aSession by reference, so they live
// no longer than it.
void LocalGameServer::tickCombat(Session& aSession)
{
    const LocalSession& session = *mWorld.session();
    const LocalCombat::Send send = combatSend(aSession);
    if (!aSession.combat.started)
        mWorld.combat().start(aSession.combat, aSession.playerId, session.beings, send);
    if (!aSession.items.started && !mWorld.items().empty())
    {
        // Without cooked data each stack holds a single item.
        aSession.items.maxStack = [this](std::int32_t aType) {
            return mCookedData != nullptr ? mCookedData->maxStack(aType) : 1;
        };
        aSession.items.onHeal = [this, &aSession](std::int32_t, std::int32_t aHealth) {
            mWorld.combat().heal(aSession.combat, aSession.playerId, aHealth, combatSend(aSession));
        };
        // The look from the world's player calls comes first and the character's own look, if it
        // has one, overwrites it. Both precede start, which is handed the finished look.
        mWorld.items().takeLook(aSession.items, session.player.calls);
        if (const DataType::PropertyTree* look = chosenLook(aSession))
        {
            aSession.items.look = *look;
            aSession.items.hasLook = true;
        }
        mWorld.items().start(aSession.items, aSession.playerId, send);
    }
    if (!aSession.missions.started)
    {
        mWorld.missions().start(aSession.missions, aSession.playerId, playedLevel(aSession), send);
        aSession.combat.onKill = [this, &aSession](std::int32_t aBeing) {
            mWorld.missions().onKill(aSession.missions, aSession.playerId, aBeing, combatSend(aSession));
        };
        aSession.combat.reach = [this, &aSession](std::int32_t aBeing) { return reachTo(aSession, aBeing); };
        // Measured along the ground, as reachTo does: a spot 3 m off in x and 4 m off in z is 5 m
        // away, whatever its height.
        aSession.combat.reachToSpot = [&aSession](float aX, float aZ) {
            return std::hypot(aX - aSession.lastMove.position.x, aZ - aSession.lastMove.position.z);
        };
        // Checks the cash before taking it, so a refused payment changes nothing. Exactly enough
        // is enough: 10 in cash pays a cost of 10 and leaves 0.
        aSession.combat.pay = [this, &aSession](std::int32_t aCost) {
            if (aSession.items.cash < aCost)
                return false;
            LocalItems::addCash(aSession.items, aSession.playerId, -aCost, combatSend(aSession));
            return true;
        };
    }
    // Ticks become seconds: tick 25 at 10 updates a second is 2.5. The cast keeps the fraction,
    // and playItems computes its time the same way, so loot and combat share one clock.
    mWorld.combat().tick(aSession.combat, aSession.playerId, static_cast<double>(mTick) / mWorld.updateFrequency(),
                         send);
}

bool LocalGameServer::playItems(Session& aSession, const MethodDescription& aMethod,
                                const DataType::PropertyTree& aRequest)
{
    std::string name;
    // A played of -1 turns into the largest size_t and fails this check too, so the name stays
    // empty instead of the list being read out of range.
    if (static_cast<std::size_t>(aSession.played) < aSession.characters.size())
        aSession.characters[static_cast<std::size_t>(aSession.played)].getProperty("name", name);
    return mWorld.items().answer(aSession.items, aSession.playerId, name, aMethod, aRequest, aSession.combat.lootable,
                                 static_cast<double>(mTick) / mWorld.updateFrequency(), combatSend(aSession));
}

bool LocalGameServer::playMissions(Session& aSession, const MethodDescription& aMethod,
                                   const DataType::PropertyTree& aRequest)
{
    // Missions get the item state and the item rules along with their own, so that one answer can
    // change both.
    return mWorld.missions().answer(aSession.missions, aSession.items, mWorld.items(), aSession.playerId, aMethod,
                                    aRequest, combatSend(aSession));
}

bool LocalGameServer::playChat(Session& aSession, const MethodDescription& aMethod,
                               const DataType::PropertyTree& aRequest)
{
    // Checked before anything else because the lines below index the character list and
    // dereference the world's session.
    if (aSession.played < 0 || static_cast<std::size_t>(aSession.played) >= aSession.characters.size())
        return false;
    const LocalEntity& player = mWorld.session()->player;
    std::string name;
    aSession.characters[aSession.played].getProperty("name", name);
    Mercury::Bundle& bundle = aSession.channel->bundle();
    const auto send = [&](const char* aName, const DataType::PropertyTree& aArguments) {
        LocalCall call;
        call.method = player.description->clientMethods().find(aName);
        if (call.method == nullptr)
        {
            DRX_LOG_WARN(logger(), player.description->name() << " has no client method " << aName << "; not sent");
            return;
        }
        call.arguments = aArguments;
        sendCall(bundle, player.id, call, nullptr, false);
    };
    return LocalChat::answer(aSession.chat, name, player.id, aMethod, aRequest, send);
}

// Gives null when the world's characters have no such field, so callers have to check before they
// read or write it.
const DataType* LocalGameServer::characterField(const std::string& aName) const
{
    for (const auto& [name, type] : mWorld.characterFields())
        if (name == aName)
            return type;
    return nullptr;
}

// The level stays 1 when there is no level field or no played character. A stored value is
// clamped, so 0 becomes 1 and anything above MaxLevel becomes MaxLevel.
std::int32_t LocalGameServer::playedLevel(const Session& aSession) const
{
    std::int64_t level = 1;
    const DataType* type = characterField("level");
    if (type != nullptr && aSession.played >= 0 && static_cast<std::size_t>(aSession.played) < aSession.characters.size())
        LocalIntegerValue(aSession.characters[static_cast<std::size_t>(aSession.played)], "level", *type, level);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 1, LocalMissions::MaxLevel));
}

// The pointer leads into aSession.looks and holds only while that entry exists; tickCombat copies
// the look at once. Null means the character has no look of its own.
const DataType::PropertyTree* LocalGameServer::chosenLook(const Session& aSession)
{
    std::int32_t id = 0;
    if (aSession.played < 0 || static_cast<std::size_t>(aSession.played) >= aSession.characters.size() ||
        !aSession.characters[static_cast<std::size_t>(aSession.played)].getProperty("playerId", id))
        return nullptr;
    const auto found = aSession.looks.find(id);
    return found != aSession.looks.end() ? &found->second : nullptr;
}

// Progress is filed under the character's own playerId property, not its place in the list, which
// may shift when another character is deleted. It finds the character through played, so it has to
// run before played is reset.
void LocalGameServer::keepProgress(Session& aSession)
{
    std::int32_t id = 0;
    if (aSession.played < 0 || static_cast<std::size_t>(aSession.played) >= aSession.characters.size() ||
        !aSession.characters[static_cast<std::size_t>(aSession.played)].getProperty("playerId", id))
        return;
    // Not yet in the world: what it kept before stays as it was.
    if (!aSession.combat.started && !aSession.items.started && !aSession.missions.started)
        return;
    // Makes an empty record on the first visit. Later, a part that has not started in this play
    // keeps what an earlier play stored.
    Session::Progress& kept = aSession.progress[id];
    if (aSession.combat.started)
        kept.combat = LocalCombat::Kept(aSession.combat);
    if (aSession.items.started)
        kept.items = LocalItems::Kept(aSession.items);
    if (aSession.missions.started)
    {
        kept.missions = LocalMissions::Kept(aSession.missions);
        // The character list shows the level reached.
        if (const DataType* type = characterField("level"))
            LocalSetValue(aSession.characters[static_cast<std::size_t>(aSession.played)], "level", *type,
                          std::to_string(kept.missions.level));
    }
    DRX_LOG_INFO(logger(), "character " << id << " keeps its progress for its next play");
}

// The order matters: keepProgress needs played, and leaveOthers does nothing for a session no
// longer in the world, so both run before the state is reset. The account goes out last, after
// resetEntities, since the reset would otherwise hit the entity just created.
void LocalGameServer::backToCharacters(Session& aSession)
{
    keepProgress(aSession);
    leaveOthers(aSession);
    Mercury::Bundle& bundle = aSession.channel->bundle();
    if (aSession.beingsEntered)
    {
        // Only beings the client was shown are taken out; it never heard of those on maps it did
        // not visit.
        for (const EntityID being : aSession.shownBeings)
        {
            bundle.startMessage(ClientInterface::leaveAoI);
            bundle << being << std::uint16_t{0};
        }
    }
    aSession.shownBeings.clear();
    aSession.played = -1;
    aSession.beingsEntered = false;
    bundle.startMessage(ClientInterface::resetEntities);
    bundle << std::uint8_t{0};
    sendAccount(aSession);
}
