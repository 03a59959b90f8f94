// What the game server writes to a client (LocalGameServer.h): entities
// with their properties and calls, the account and its character list,
// method calls with their arguments, and moves.
#include "tools/localserver/LocalGameServer.h"

#include "platform/server/ServerProtocol.h"

#include <algorithm>

namespace
{
    void writeVector(Mercury::Bundle& aBundle, const DRX::Vector3& aVector)
    {
        aBundle << aVector.x << aVector.y << aVector.z;
    }

    // An entityMove of aId: on the ground (physics 1), no pitch or roll.
    void writeMove(Mercury::Bundle& aBundle, EntityID aId, SpaceID aSpace, const LocalMove& aMove)
    {
        aBundle.startMessage(ClientInterface::entityMove);
        aBundle << aId << aSpace << EntityID{0};
        writeVector(aBundle, aMove.position);
        writeVector(aBundle, aMove.velocity);
        // The types of these literals set the bytes on the wire: four for each 0.0f, one for each
        // uint8_t. A plain 0 would be written as an int and shift all that follows.
        aBundle << aMove.yaw << 0.0f << 0.0f << std::uint8_t{1} << std::uint8_t{0};
    }
}

// Beings with fewer than two path points stand still and need no moves; those not shown have no
// entity on the client to move. A being's path runs on the client's own time: entered at 100 s, it
// is 30 s along at 130 s.
void LocalGameServer::sendPathMoves(Session& aSession, double aTime)
{
    for (const LocalEntity& being : mWorld.session()->beings)
    {
        if (being.path.size() < 2 || !shown(aSession, being))
            continue;
        writeMove(aSession.channel->bundle(), being.id, being.space, PathMove(being, aTime - aSession.beingsEnteredAt));
    }
}

void LocalGameServer::sendCharacterMove(Session& aViewer, const Session& aPlayer)
{
    const LocalEntity& player = mWorld.session()->player;
    writeMove(aViewer.channel->bundle(), aPlayer.playerId, player.space, aPlayer.lastMove);
}

// The account has to be created first, because the character list is a method call on it. A world
// without a session has no list to send.
void LocalGameServer::sendAccount(Session& aSession)
{
    sendEntity(aSession.channel->bundle(), mWorld.account(), true);
    if (mWorld.session() != nullptr)
        sendCharacterList(aSession);
}

// Needs a world with a session, and a list method with at least one argument, the only one
// written. With no characters an empty list still goes out, so the client learns that there are
// none.
void LocalGameServer::sendCharacterList(Session& aSession)
{
    const LocalSession& session = *mWorld.session();
    const MethodDescription& method = *session.listCall;
    DataType::PropertyList list;
    for (const DataType::PropertyTree& character : aSession.characters)
        list.addProperty(character);
    DataType::PropertyTree arguments;
    arguments.setProperty(method.argumentNames()[0], list);
    Mercury::Bundle& bundle = aSession.channel->bundle();
    startMethod(bundle, mWorld.account().id, method);
    method.argumentTypes()[0]->writeProperty(bundle, arguments, method.argumentNames()[0]);
}

// The entity the client acts as: the player while a character is in play, the account at the
// character screens.
const LocalEntity& LocalGameServer::ownEntity(const Session& aSession) const
{
    return aSession.played >= 0 ? mWorld.session()->player : mWorld.account();
}

// The creation message comes first, as the properties, moves and calls that follow name the entity
// by its id. Calls go last, so they meet an entity that already has its properties and place.
void LocalGameServer::sendEntity(Mercury::Bundle& aBundle, const LocalEntity& aEntity, bool aIsAccount)
{
    if (aIsAccount)
    {
        aBundle.startMessage(ClientInterface::createBasePlayer);
        aBundle << aEntity.id << aEntity.type;
    }
    else
    {
        aBundle.startMessage(ClientInterface::enterAoI);
        aBundle << aEntity.id << aEntity.space << EntityID{0};
        aBundle.startMessage(ClientInterface::createEntity);
        aBundle << aEntity.id << aEntity.type << aEntity.space << EntityID{0};
    }
    sendProperties(aBundle, aEntity);
    for (const LocalMove& move : aEntity.moves)
        writeMove(aBundle, aEntity.id, aEntity.space, move);
    for (const LocalCall& call : aEntity.calls)
        sendCall(aBundle, aEntity.id, call, nullptr, false);
}

void LocalGameServer::sendProperties(Mercury::Bundle& aBundle, const LocalEntity& aEntity)
{
    for (const LocalProperty& property : aEntity.properties)
    {
        aBundle.startMessage(ClientInterface::entityProperty);
        // The index travels as one byte, so it can tell at most 256 properties apart.
        aBundle << aEntity.id << static_cast<std::uint8_t>(property.index);
        property.description->dataType()->writeProperty(aBundle, property.value, property.description->name());
    }
}

// Writes only the head of the call. The caller must write the arguments right after it, in their
// declared order and before any other message. A method with message id 60 and sub index 5 starts
// with the bytes 60 and 5 after the entity id; with a negative sub index just the 60 is sent.
void LocalGameServer::startMethod(Mercury::Bundle& aBundle, EntityID aId, const MethodDescription& aMethod)
{
    aBundle.startMessage(ClientInterface::entityMethod);
    aBundle << aId << static_cast<std::uint8_t>(aMethod.messageId());
    if (aMethod.subIndex() >= 0)
        aBundle << static_cast<std::uint8_t>(aMethod.subIndex());
}

// Picks a source for each argument in turn: the played character's field, a named value of
// aSource, on a repeat the value of the same name in aSource, or else the recorded one. With both
// trees null the recorded arguments go out as they are. aCall.method must not be null.
void LocalGameServer::sendCall(Mercury::Bundle& aBundle, EntityID aId, const LocalCall& aCall,
                               const DataType::PropertyTree* aSource, bool aRepeat,
                               const DataType::PropertyTree* aPlayed)
{
    const MethodDescription& method = *aCall.method;
    startMethod(aBundle, aId, method);
    const auto& names = method.argumentNames();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const DataType::PropertyTree* tree = &aCall.arguments;
        std::string_view name = names[i];
        const auto played = std::find_if(aCall.played.begin(), aCall.played.end(),
                                         [&](const auto& aEach) { return aEach.first == names[i]; });
        if (played != aCall.played.end() && aPlayed != nullptr)
        {
            std::string text;
            std::string field;
            aCall.arguments.getProperty(names[i], text);
            aPlayed->getProperty(played->second, field);
            DataType::PropertyTree joined;
            // The recorded text goes before the field: "Welcome" and "Ann" give "Welcome Ann",
            // while an empty text gives "Ann" without a leading space.
            joined.setProperty(names[i], text.empty() ? field : text + " " + field);
            method.argumentTypes()[i]->writeProperty(aBundle, joined, name);
            continue;
        }
        const auto from = std::find_if(aCall.from.begin(), aCall.from.end(),
                                       [&](const auto& aEach) { return aEach.argument == names[i]; });
        // Types are compared by address. When they differ, the integer is first converted into a
        // tree of its own under the argument's name and type; writing it straight from the source
        // would read it with the wrong type.
        if (from != aCall.from.end() && aSource != nullptr && from->sourceType != method.argumentTypes()[i].get())
        {
            DataType::PropertyTree widened;
            LocalWidenInteger(*aSource, from->source, *from->sourceType, widened, names[i], *method.argumentTypes()[i]);
            method.argumentTypes()[i]->writeProperty(aBundle, widened, name);
            continue;
        }
        if (from != aCall.from.end() && aSource != nullptr)
        {
            // The same type on both sides needs no conversion, but the source may call the value
            // by another name, so the name changes along with the tree.
            tree = aSource;
            name = from->source;
        }
        else if (aRepeat && aSource != nullptr &&
                 std::find(aCall.given.begin(), aCall.given.end(), names[i]) == aCall.given.end())
        {
            // On a repeat, arguments listed in given keep their recorded value and the rest follow
            // the source under their own name.
            tree = aSource;
        }
        // The stream carries no argument names, so each pass of the loop must write exactly one
        // value; the branches above that write their own continue past this line.
        method.argumentTypes()[i]->writeProperty(aBundle, *tree, name);
    }
}
