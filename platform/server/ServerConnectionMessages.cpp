// The decoding of the server's messages (ClientInterface of ServerProtocol.h)
// into ServerMessageHandler calls.
#include "platform/server/ServerConnection.h"

#include "platform/engine/UnLog.h"
#include "platform/server/DebugFilter.h"
#include "platform/server/EntityTypeIndex.h"
#include "platform/server/ServerProtocol.h"

namespace
{
    // Reads x, y and z in wire order and does no error check of its own; the caller calls
    // complete() after its last field, which covers these three floats too.
    Vector3 readVector(BinaryIStream& aData)
    {
        Vector3 vector;
        aData >> vector.x >> vector.y >> vector.z;
        return vector;
    }

    // The fields read so far were all there: the handler may be called.
    bool complete(const BinaryIStream& aData)
    {
        // Callers test once after a whole group of reads, so this relies on an error staying set
        // through the reads that follow it.
        return !aData.error();
    }

    // One pointer shared by all connections, not owned here; while it is null, knownType() accepts
    // every type.
    const EntityTypeIndex* gEntityDescriptions = nullptr;

    // Entities a session remembers at most: a server that creates more
    // cannot make the client keep more; later ones are not checked.
    constexpr std::size_t MAX_SESSION_ENTITIES = 1 << 16;
    // Warnings about unknown entities: the first few, then one at every
    // power of two, so a flood cannot flood the log.
    constexpr int UNKNOWN_ENTITY_WARNINGS = 8;
}

void ServerConnection::setEntityDescriptions(const EntityTypeIndex* aDescriptions)
{
    // Only the pointer is kept, so the index must outlive its use here or be replaced first;
    // passing null turns the type check off.
    gEntityDescriptions = aDescriptions;
}

// Returns false only when descriptions are set and lack the type. The caller must then finish the
// stream and skip the handler, since this method only counts and warns.
bool ServerConnection::knownType(EntityTypeID aType, const char* aMessage, EntityID aId)
{
    if (gEntityDescriptions == nullptr || gEntityDescriptions->knowsEntityType(aType))
        return true;
    ++mUnknownTypeCreations;
    WARNING_MSG("ServerConnection: %s of entity %d names the entity type %d, which the definitions do not have; "
                "dropped\n",
                aMessage, aId, static_cast<int>(aType));
    return false;
}

void ServerConnection::noteEntity(EntityID aId)
{
    // An id already in the set changes nothing. The leaveAoI case does not take ids out, so an
    // entity that left still counts as known.
    if (mSessionEntities.size() < MAX_SESSION_ENTITIES)
        mSessionEntities.insert(aId);
}

void ServerConnection::checkEntity(EntityID aId, const char* aMessage)
{
    // Once the set is full, newer ids may have been left out of it, so a missing id proves nothing
    // and the check stops for all ids.
    if (mSessionEntities.size() >= MAX_SESSION_ENTITIES || mSessionEntities.count(aId) != 0)
        return;
    // This only counts and warns: the caller still passes the message to the handler.
    const int count = ++mUnknownEntityMessages;
    if (appLogRepeat(static_cast<std::uint64_t>(count), UNKNOWN_ENTITY_WARNINGS))
        WARNING_MSG("ServerConnection: %s for entity %d, which this session never created nor saw enter (%d such "
                    "messages so far)\n",
                    aMessage, aId, count);
}

// Checks where the message came from, notes the time and hands the payload to dispatch(). Whenever
// the message is refused here, the stream is finished so that its unread bytes are given up.
void ServerConnection::handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                                     BinaryIStream& aData)
{
    // Only the server's channel speaks for the server: not another address,
    // and not the server's address outside the channel.
    if (!online() || aHeader.pChannel != mChannel.get() || aSource != serverAddress())
    {
        // The count goes up for every dropped message, logged or not, so the total printed
        // includes the silent ones.
        if (appLogRepeat(++mDroppedDatagrams, DROPPED_WARNINGS))
            WARNING_MSG("ServerConnection: message %d from %s is not on the server's channel; dropped (%llu dropped "
                        "so far)\n",
                        static_cast<int>(aHeader.identifier), aSource.toString().c_str(),
                        static_cast<unsigned long long>(mDroppedDatagrams));
        aData.finish();
        return;
    }
    // Set before decoding, so even a malformed message counts as a sign of life from the server.
    mLastHeardTime = clientTime();
    // False means missing fields or a bad count. Unknown ids and types return true, because they
    // have already logged their own warning.
    if (!dispatch(aHeader.identifier, aData))
    {
        WARNING_MSG("ServerConnection: message %d from %s is malformed; dropped\n", static_cast<int>(aHeader.identifier),
                    aSource.toString().c_str());
        aData.finish();
    }
}

// Decodes in two stages: messages for the connection itself, then those that need a handler. Each
// case reads its fixed fields and checks them before acting, so a handler never sees half-read
// values.
bool ServerConnection::dispatch(Mercury::MessageID aId, BinaryIStream& aData)
{
    EntityID id = 0;
    SpaceID space = 0;
    EntityID vehicle = 0;
    // One copy serves the null test and all the calls below it, so the cases need no test of their
    // own.
    ServerMessageHandler* const handler = mHandler;

    // These three are handled ahead of the handler test, so they work even before the log-on has
    // completed.
    switch (aId)
    {
    case ClientInterface::updateFrequencyNotificationId:
    {
        std::uint8_t hertz = 0;
        aData >> hertz;
        if (!complete(aData))
            return false;
        onUpdateFrequency(hertz);
        return true;
    }
    case ClientInterface::tickSyncId:
    {
        std::uint32_t tick = 0;
        aData >> tick;
        if (!complete(aData))
            return false;
        onTickSync(tick);
        return true;
    }
    case ClientInterface::loggedOffId:
    {
        std::uint8_t reason = 0;
        aData >> reason;
        if (!complete(aData))
            return false;
        onLoggedOff(reason);
        return true;
    }
    default:
        break;
    }

    if (handler == nullptr)
    {
        WARNING_MSG("ServerConnection: message %d arrived before the log-on completed; dropped\n", static_cast<int>(aId));
        aData.finish();
        // True, because the message is not malformed; it is discarded, not queued for later.
        return true;
    }

    switch (aId)
    {
    case ClientInterface::createBasePlayerId:
    {
        EntityTypeID type = 0;
        aData >> id >> type;
        if (!complete(aData))
            return false;
        // Tested before noteEntity(), so a refused creation does not make its id known, and later
        // messages for that id are reported by checkEntity().
        if (!knownType(type, "createBasePlayer", id))
        {
            aData.finish();
            return true;
        }
        noteEntity(id);
        handler->onBasePlayerCreate(id, type, aData);
        return true;
    }
    case ClientInterface::createCellPlayerId:
    {
        aData >> id >> space >> vehicle;
        const Position3D position = readVector(aData);
        float yaw = 0, pitch = 0, roll = 0;
        aData >> yaw >> pitch >> roll;
        if (!complete(aData))
            return false;
        // This message carries no type, so there is no type to check; the id is noted even if no
        // createBasePlayer came before.
        noteEntity(id);
        handler->onCellPlayerCreate(id, space, vehicle, position, yaw, pitch, roll, aData);
        return true;
    }
    case ClientInterface::controlEntityId:
    {
        std::uint8_t control = 0;
        aData >> id >> control;
        if (!complete(aData))
            return false;
        checkEntity(id, "controlEntity");
        handler->onEntityControl(id, control != 0);
        return true;
    }
    case ClientInterface::enterAoIId:
        aData >> id >> space >> vehicle;
        if (!complete(aData))
            return false;
        // Entering is enough to make an id known, so messages that come before its createEntity
        // raise no warning.
        noteEntity(id);
        handler->onEntityEnter(id, space, vehicle);
        return true;
    case ClientInterface::leaveAoIId:
    {
        std::uint16_t count = 0;
        aData >> id >> count;
        // The count must be checked before the vector is sized from it. A count of 3 needs 12
        // bytes, so with 10 left the message is refused; the largest count, 256, needs 1024. Zero
        // passes and gives an empty list.
        if (!complete(aData) || count > ServerProtocol::MAX_CACHE_STAMPS ||
            static_cast<int>(count) * 4 > aData.remainingLength())
            return false;
        CacheStamps stamps(count);
        // No second complete() is needed, as the test above made sure that all the stamps are
        // there.
        for (std::uint32_t& stamp : stamps)
            aData >> stamp;
        checkEntity(id, "leaveAoI");
        handler->onEntityLeave(id, stamps);
        return true;
    }
    case ClientInterface::entityInvisibleId:
        aData >> id;
        if (!complete(aData))
            return false;
        checkEntity(id, "entityInvisible");
        handler->onEntityInvisible(id);
        return true;
    case ClientInterface::createEntityId:
    {
        EntityTypeID type = 0;
        aData >> id >> type >> space >> vehicle;
        if (!complete(aData))
            return false;
        if (!knownType(type, "createEntity", id))
        {
            aData.finish();
            return true;
        }
        noteEntity(id);
        handler->onEntityCreate(id, type, space, vehicle, aData);
        return true;
    }
    case ClientInterface::updateEntityId:
        aData >> id;
        if (!complete(aData))
            return false;
        checkEntity(id, "updateEntity");
        handler->onEntityProperties(id, aData);
        return true;
    // Both messages start with the same two fields, so they share the decoding and part only at
    // the handler call.
    case ClientInterface::entityPropertyId:
    case ClientInterface::entityMethodId:
    {
        std::uint8_t index = 0;
        aData >> id >> index;
        if (!complete(aData))
            return false;
        checkEntity(id, aId == ClientInterface::entityPropertyId ? "entityProperty" : "entityMethod");
        if (aId == ClientInterface::entityPropertyId)
            handler->onEntityProperty(id, index, aData);
        else
            handler->onEntityMethod(id, index, aData);
        return true;
    }
    case ClientInterface::entityMoveId:
    {
        aData >> id >> space >> vehicle;
        // The two vectors are read in separate statements because the order in which function
        // arguments are evaluated is not fixed; reading them inside the call could swap position
        // and velocity.
        const Position3D position = readVector(aData);
        const Vector3 velocity = readVector(aData);
        float yaw = 0, pitch = 0, roll = 0;
        std::uint8_t physics = 0, isVolatile = 0;
        // The fields add up to ENTITY_MOVE_SIZE: 12 bytes of ids, 36 for two vectors and three
        // angles, and 2 single bytes, 50 in all. A field added here must be added there too.
        aData >> yaw >> pitch >> roll >> physics >> isVolatile;
        if (!complete(aData))
            return false;
        checkEntity(id, "entityMove");
        handler->onEntityMove(id, space, vehicle, position, velocity, yaw, pitch, roll, physics, isVolatile != 0);
        return true;
    }
    case ClientInterface::spaceDataId:
    {
        SpaceEntryID entry = 0;
        std::uint16_t key = 0;
        aData >> space >> entry >> key;
        if (!complete(aData))
            return false;
        const int length = aData.remainingLength();
        // Copied by length, not up to a terminator, so zero bytes inside the data survive, and the
        // string does not depend on the stream's buffer.
        const std::string data(static_cast<const char*>(aData.retrieve(length)), static_cast<std::size_t>(length));
        handler->onSpaceData(space, entry, key, data);
        return true;
    }
    case ClientInterface::spaceGoneId:
        aData >> space;
        if (!complete(aData))
            return false;
        handler->onSpaceGone(space);
        return true;
    case ClientInterface::voiceDataId:
        // There are no fixed fields to check. handleMessage() has already made sure that the
        // sender is serverAddress().
        handler->onVoiceData(serverAddress(), aData);
        return true;
    case ClientInterface::proxyDataId:
    {
        std::uint16_t proxyId = 0;
        aData >> proxyId;
        if (!complete(aData))
            return false;
        handler->onProxyData(proxyId, aData);
        return true;
    }
    case ClientInterface::resetEntitiesId:
    {
        std::uint8_t keep = 0;
        aData >> keep;
        if (!complete(aData))
            return false;
        handler->onEntitiesReset(keep != 0);
        return true;
    }
    case ClientInterface::restoreClientId:
    {
        aData >> id >> space >> vehicle;
        const Position3D position = readVector(aData);
        // Passed on as one vector in (roll, pitch, yaw) order, unlike createCellPlayer, which
        // sends yaw first as separate floats.
        const Vector3 direction = readVector(aData);
        if (!complete(aData))
            return false;
        handler->onRestoreClient(id, space, vehicle, position, direction, aData);
        return true;
    }
    case ClientInterface::enableEntitiesRejectedId:
        handler->onEnableEntitiesRejected();
        return true;
    default:
        // Returns true after this warning, so handleMessage() does not report the same message
        // again as malformed.
        WARNING_MSG("ServerConnection: message id %d is not the server's\n", static_cast<int>(aId));
        aData.finish();
        return true;
    }
}
