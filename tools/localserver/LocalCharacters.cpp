// The character screen's calls to the account (LocalGameServer.h): create,
// delete and play a character.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/ServerProtocol.h"
#include "tools/localserver/LocalCookedData.h"
#include "tools/localserver/LocalLooks.h"

#include <algorithm>
#include <cctype>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr characters = log4cxx::Logger::getLogger("drx.localserver");
        return characters;
    }

    // Compares byte by byte without regard to case, and the lengths must match: "Anna" equals
    // "ANNA" but not "Ann". The casts are needed because tolower is undefined for negative char
    // values.
    bool sameName(const std::string& aLeft, const std::string& aRight)
    {
        return std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(), [](char aA, char aB) {
            return std::tolower(static_cast<unsigned char>(aA)) == std::tolower(static_cast<unsigned char>(aB));
        });
    }

    // A copy of aFrom's fields that shares nothing with it (trees are handles).
    DataType::PropertyTree copyFields(const DataType::PropertyTree& aFrom,
                                      const std::vector<std::pair<std::string, const DataType*>>& aFields)
    {
        DataType::PropertyTree copy;
        for (const auto& [name, type] : aFields)
        {
            // Writing a field out and reading it back builds new values, where assigning the tree
            // would only copy the handle. Each field gets a fresh stream, and fields not listed in
            // aFields are not carried over.
            MemoryOStream bytes;
            type->writeProperty(bytes, aFrom, name);
            type->readProperty(copy, name, bytes);
        }
        return copy;
    }
}

// Answers in one of two ways: the createFailed call when the request is refused, or the new
// character list. Needs a loaded session and a "playable" entry among the character fields, as
// both are dereferenced unchecked.
void LocalGameServer::createCharacter(Session& aSession, const DataType::PropertyTree& aRequest)
{
    const LocalSession& session = *mWorld.session();
    std::string name;
    std::string extraName;
    aRequest.getProperty("Name", name);
    aRequest.getProperty("ExtraName", extraName);
    // Names are compared within this session's own characters, not across sessions.
    const bool taken = std::any_of(aSession.characters.begin(), aSession.characters.end(),
                                   [&](const DataType::PropertyTree& aEach) {
                                       std::string each;
                                       aEach.getProperty("name", each);
                                       return sameName(each, name);
                                   });
    if (name.empty() || taken || aSession.characters.size() >= LocalWorld::MaxCharacters)
    {
        DRX_LOG_INFO(logger(), "character \"" << name << "\" not created");
        sendCall(aSession.channel->bundle(), mWorld.account().id, session.createFailed, nullptr, false);
        return;
    }
    // The new id is one above the highest in use: ids 1 and 4 give 5, and an empty list gives 1.
    // Gaps are not filled, but the id of a deleted last character comes back: with 1, 2 and 3,
    // deleting 3 makes the next one 3 again.
    std::int32_t id = 0;
    for (const DataType::PropertyTree& each : aSession.characters)
    {
        std::int32_t eachId = 0;
        each.getProperty("playerId", eachId);
        id = std::max(id, eachId);
    }
    const auto& fields = mWorld.characterFields();
    // The template is shared by every creation, so the properties below must be set on a separate
    // copy or they would change the template too.
    DataType::PropertyTree character = copyFields(session.newCharacter, fields);
    character.setProperty("playerId", id + 1);
    character.setProperty("name", name);
    character.setProperty("extraName", extraName);
    const auto playable = std::find_if(fields.begin(), fields.end(), [](const auto& aEach) { return aEach.first == "playable"; });
    LocalSetValue(character, "playable", *playable->second, "1");
    // The body chosen at creation: the definition's alignment, archetype and gender.
    std::int32_t charDefId = 0;
    aRequest.getProperty("CharDefId", charDefId);
    // Without cooked data, or with an unknown definition, the character keeps the template's
    // alignment, archetype and gender, and no look is stored for it.
    if (const auto definition = mCookedData != nullptr ? mCookedData->charDefinition(charDefId) : std::nullopt)
    {
        for (const auto& entry : {std::pair{"alignment", definition->alignment},
                                  std::pair{"archetype", definition->archetype}, std::pair{"gender", definition->gender}})
        {
            const std::string field = entry.first;
            const auto type = std::find_if(fields.begin(), fields.end(), [&](const auto& aEach) { return aEach.first == field; });
            // The numbers go through text so that LocalSetValue can convert them to whatever type
            // the field declares; a field this character type lacks is skipped.
            if (type != fields.end())
                LocalSetValue(character, field, *type->second, std::to_string(entry.second));
        }
        // Looks are kept under the character's playerId, the same key deleteCharacter erases.
        aSession.looks[id + 1] = LocalLooks::fromCreation(*definition, aRequest);
    }
    aSession.characters.push_back(character);
    DRX_LOG_INFO(logger(), "character " << id + 1 << " \"" << name << "\" created");
    sendCharacterList(aSession);
}

void LocalGameServer::deleteCharacter(Session& aSession, const DataType::PropertyTree& aRequest)
{
    std::int32_t id = 0;
    aRequest.getProperty("PlayerId", id);
    // An id that matches nothing erases nothing, and the count then only changes the log line.
    const auto erased = std::erase_if(aSession.characters, [&](const DataType::PropertyTree& aEach) {
        std::int32_t eachId = 0;
        aEach.getProperty("playerId", eachId);
        return eachId == id;
    });
    // Looks and progress must go along with the character, since createCharacter can hand the same
    // id out again and the newcomer would inherit them.
    aSession.looks.erase(id);
    aSession.progress.erase(id);
    DRX_LOG_INFO(logger(), "character " << id << (erased != 0 ? " deleted" : " is none to delete"));
    // The list answers either way, so the client never waits for ever.
    sendCharacterList(aSession);
}

// Checks the request, resets the session's play state, then sends the messages that replace the
// account with the character. Both refusals return before any of that state is touched, so a
// refused client stays as it was.
void LocalGameServer::playCharacter(Session& aSession, const DataType::PropertyTree& aRequest)
{
    const LocalSession& session = *mWorld.session();
    std::int32_t id = 0;
    aRequest.getProperty("PlayerId", id);
    const auto& fields = mWorld.characterFields();
    const DataType& playableType =
        *std::find_if(fields.begin(), fields.end(), [](const auto& aEach) { return aEach.first == "playable"; })->second;
    // The id alone is not enough: the character must also have a non-zero "playable". The value is
    // read through the field's declared type, whatever its integer width.
    const auto found = std::find_if(aSession.characters.begin(), aSession.characters.end(), [&](const auto& aEach) {
        std::int32_t eachId = 0;
        std::int64_t playable = 0;
        aEach.getProperty("playerId", eachId);
        return eachId == id && LocalIntegerValue(aEach, "playable", playableType, playable) && playable != 0;
    });
    Mercury::Bundle& bundle = aSession.channel->bundle();
    // playFailsAlways refuses even a character that was found.
    if (found == aSession.characters.end() || session.playFailsAlways)
    {
        DRX_LOG_INFO(logger(), "character " << id << " is none to play");
        sendCall(bundle, mWorld.account().id, session.playFailed, nullptr, false);
        return;
    }
    // One client at a time plays a character.
    const bool playedElsewhere = std::any_of(mSessions.begin(), mSessions.end(), [&](const auto& aEntry) {
        const Session& other = aEntry.second;
        std::int32_t otherId = 0;
        return &other != &aSession && other.endsAt == 0.0 && other.played >= 0 &&
               other.characters[static_cast<std::size_t>(other.played)].getProperty("playerId", otherId) && otherId == id;
    });
    if (playedElsewhere)
    {
        DRX_LOG_INFO(logger(), "character " << id << " is played by another client");
        sendCall(bundle, mWorld.account().id, session.playFailed, nullptr, false);
        return;
    }
    // Held as a position in the characters list, not as a playerId; the check above uses it as an
    // index in the same way.
    aSession.played = static_cast<int>(found - aSession.characters.begin());
    aSession.beingsEntered = false;
    // Each play enters the world anew (fights, open windows, rings, map
    // markers), with what the character kept from its last play.
    aSession.chat = {};
    aSession.rings = {};
    aSession.regionScriptsPlayed.clear();
    // Progress is looked up by the character's id. On a first play there is no entry, and combat,
    // items and missions start from their default states.
    const auto kept = aSession.progress.find(id);
    aSession.combat = kept != aSession.progress.end() ? kept->second.combat : LocalCombat::State{};
    aSession.items = kept != aSession.progress.end() ? kept->second.items : LocalItems::State{};
    aSession.missions = kept != aSession.progress.end() ? kept->second.missions : LocalMissions::State{};
    aSession.map = {};
    aSession.crouched = false;
    // The entity id is separate from the character's playerId: the client is addressed by the
    // first, while progress and looks are stored under the second.
    aSession.playerId = freePlayerId(aSession);
    // The account goes; the character's entity comes, on the base and then
    // in its space, and is told which map to load.
    const LocalEntity& player = session.player;
    const EntityID playerId = aSession.playerId;
    aSession.lastMove = LocalMove{player.position, {}, session.playerYaw};
    aSession.mapPath = startMap();
    // The stream has no field names, so each value must follow in the order and width the client
    // reads. The reset goes first, as it would otherwise clear the new player as well.
    bundle.startMessage(ClientInterface::resetEntities);
    bundle << std::uint8_t{0};
    bundle.startMessage(ClientInterface::createBasePlayer);
    bundle << playerId << player.type;
    sendProperties(bundle, player);
    // Position is sent as x, y, z, and the yaw leads the three angles, with the other two at zero.
    bundle.startMessage(ClientInterface::createCellPlayer);
    bundle << playerId << player.space << EntityID{0};
    bundle << player.position.x << player.position.y << player.position.z;
    bundle << session.playerYaw << 0.0f << 0.0f;
    // Null when there is no look to use; the appearance call then goes out with the arguments it
    // already has.
    const DataType::PropertyTree* look = chosenLook(aSession);
    // The calls go out in their listed order. The mission log is put directly ahead of
    // onPlayerDataLoaded, so the client has it by the time it is told that its data is complete.
    for (const LocalCall& call : player.calls)
    {
        // The kept mission log is part of the character's data, not news.
        if (call.method != nullptr && call.method->name() == "onPlayerDataLoaded")
            mWorld.missions().sendLog(aSession.missions, static_cast<std::int32_t>(playerId), combatSend(aSession));
        if (look == nullptr || call.method == nullptr || call.method->name() != "BeingAppearance")
        {
            sendCall(bundle, playerId, call, &*found, false);
            continue;
        }
        // The listed call belongs to the shared session data, so the look replaces the arguments
        // of a copy; changing the original would give this look to later plays of other
        // characters.
        LocalCall own = call;
        own.arguments = *look;
        sendCall(bundle, playerId, own, &*found, false);
    }
    DRX_LOG_INFO(logger(), "character " << id << " plays as entity " << playerId);
}
