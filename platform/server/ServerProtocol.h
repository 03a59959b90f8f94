// The game-server protocol, version 1: the messages that the client's
// ServerConnection and the game server exchange over the transport
// (MercuryWireFormat.h gives the datagrams, bundles and message framing).
// The one place that says what each message carries; both sides read and
// write them from these tables. Every number is little-endian; "string" is
// the streams' packed length and bytes (BinaryOStream::appendString); "vec3"
// is three floats; "data" is the rest of the payload.
//
// Log-on (off-channel, a request and its reply):
//   baseAppLogin   u8 SERVER_PROTOCOL_VERSION, u32 login key, string ticket
//                  (at most MAX_TICKET_LENGTH bytes), and, when the first
//                  stage handed out a session key, u8 proof x 16
//                  (PacketEncrypter::logOnProof: HMAC-SHA-256 keyed with the
//                  session key over "ARV log-on proof", the login key and
//                  the ticket, cut to 16 bytes). The server answers with
//                  the reply message: u8 status (LogOnStatus.h; LOGGED_ON
//                  accepts), string reason (empty on success). On success the
//                  server opens a channel to the client's address, sealed
//                  with the session key when there is one (MercuryWireFormat.h),
//                  and sends nothing on it before the client's first channel
//                  message. Another protocol version is refused with
//                  LOGIN_BAD_PROTOCOL_VERSION; an unknown key or ticket, and a
//                  proof that is missing, wrong or not expected, with
//                  LOGIN_REJECTED_INVALID_PASSWORD (a refused proof uses
//                  nothing up); a proof of another length with
//                  LOGIN_MALFORMED_REQUEST.
//
// Client to server, on the channel (BaseAppInterface):
//   enableEntities        -                  start sending entities
//   avatarUpdate          i32 id, i32 space, i32 vehicle, vec3 position,
//                         vec3 velocity, f yaw, f pitch, f roll, u8 physics,
//                         vec3 global position, u8 flag
//   requestEntityUpdate   i32 id, u16 n, u32 cache stamp x n (n at most
//                         MAX_CACHE_STAMPS)
//   baseEntityMethod      u8 method message id, data (the arguments, after
//                         the sub-index byte when the id needs one)
//   cellEntityMethod      i32 entity id (0: the player), u8 method message
//                         id, data
//   disconnectClient      u8 reason (0: the player left)
//
// Server to client, on the channel (ClientInterface); each but the first two
// and loggedOff is one ServerMessageHandler call:
//   updateFrequencyNotification  u8 ticks per second (0 is ignored)
//   tickSync              u32 tick number
//   createBasePlayer      i32 id, u16 type, data          onBasePlayerCreate
//   createCellPlayer      i32 id, i32 space, i32 vehicle, vec3 position,
//                         f yaw, f pitch, f roll, data     onCellPlayerCreate
//   controlEntity         i32 id, u8 flag                 onEntityControl
//   enterAoI              i32 id, i32 space, i32 vehicle  onEntityEnter
//   leaveAoI              i32 id, u16 n, u32 stamp x n    onEntityLeave
//   entityInvisible       i32 id                          onEntityInvisible
//   createEntity          i32 id, u16 type, i32 space, i32 vehicle, data
//                                                         onEntityCreate
//   updateEntity          i32 id, data                    onEntityProperties
//   entityProperty        i32 id, u8 property index, data onEntityProperty
//   entityMethod          i32 id, u8 method message id, data
//                                                         onEntityMethod
//   entityMove            i32 id, i32 space, i32 vehicle, vec3 position,
//                         vec3 velocity, f yaw, f pitch, f roll, u8 physics,
//                         u8 volatile                     onEntityMove
//   spaceData             i32 space, u64 entry id, u16 key, data
//                                                         onSpaceData
//   spaceGone             i32 space                       onSpaceGone
//   voiceData             data (its source is the channel) onVoiceData
//   proxyData             u16 id, data                    onProxyData
//   resetEntities         u8 keep player on base          onEntitiesReset
//   restoreClient         i32 id, i32 space, i32 vehicle, vec3 position,
//                         vec3 direction, data            onRestoreClient
//   enableEntitiesRejected -                              onEnableEntitiesRejected
//   loggedOff             u8 reason: the server ends the session; the client
//                         disconnects without answering
//
// A message that is shorter than its fields, or whose count runs past the
// payload or its limit, is dropped whole with a warning; a message that does
// not come on the server's channel is dropped too.
#pragma once

#include "platform/server/MercuryInterfaceElement.h"

#include <cstdint>

namespace ServerProtocol
{
    inline constexpr std::uint8_t SERVER_PROTOCOL_VERSION = 1;

    // A ticket is a token of a few dozen bytes; the bound keeps a server
    // from reading (and a client from sending) anything much larger.
    inline constexpr int MAX_TICKET_LENGTH = 1024;
    // An entity caches a handful of property groups; the bound caps what one
    // leave message or update request may make a peer allocate.
    inline constexpr int MAX_CACHE_STAMPS = 256;
    // How long the log-on request waits for the server's reply.
    inline constexpr int LOG_ON_TIMEOUT_MICROS = 5000000;

    // The fixed payload sizes, spelled out from the field lists above.
    inline constexpr int AVATAR_UPDATE_SIZE = 3 * 4 + 3 * 12 + 1 + 12 + 1;
    inline constexpr int ENTITY_MOVE_SIZE = 3 * 4 + 3 * 12 + 1 + 1;
}

// X(name, id, length style, length parameter): the server's interface, as
// the client calls it.
#define ARV_BASEAPP_MESSAGES(X)                                                                          \
    X(baseAppLogin, 1, Mercury::VARIABLE_LENGTH_MESSAGE, 2)                                              \
    X(enableEntities, 2, Mercury::FIXED_LENGTH_MESSAGE, 0)                                               \
    X(avatarUpdate, 3, Mercury::FIXED_LENGTH_MESSAGE, ServerProtocol::AVATAR_UPDATE_SIZE)                \
    X(requestEntityUpdate, 4, Mercury::VARIABLE_LENGTH_MESSAGE, 2)                                       \
    X(baseEntityMethod, 5, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                          \
    X(cellEntityMethod, 6, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                          \
    X(disconnectClient, 7, Mercury::FIXED_LENGTH_MESSAGE, 1)

// The client's interface, as the server calls it.
#define ARV_CLIENT_MESSAGES(X)                                                                           \
    X(updateFrequencyNotification, 1, Mercury::FIXED_LENGTH_MESSAGE, 1)                                  \
    X(tickSync, 2, Mercury::FIXED_LENGTH_MESSAGE, 4)                                                     \
    X(createBasePlayer, 3, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                          \
    X(createCellPlayer, 4, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                          \
    X(controlEntity, 5, Mercury::FIXED_LENGTH_MESSAGE, 5)                                                \
    X(enterAoI, 6, Mercury::FIXED_LENGTH_MESSAGE, 12)                                                    \
    X(leaveAoI, 7, Mercury::VARIABLE_LENGTH_MESSAGE, 2)                                                  \
    X(entityInvisible, 8, Mercury::FIXED_LENGTH_MESSAGE, 4)                                              \
    X(createEntity, 9, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                              \
    X(updateEntity, 10, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                             \
    X(entityProperty, 11, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                           \
    X(entityMethod, 12, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                             \
    X(entityMove, 13, Mercury::FIXED_LENGTH_MESSAGE, ServerProtocol::ENTITY_MOVE_SIZE)                   \
    X(spaceData, 14, Mercury::VARIABLE_LENGTH_MESSAGE, 2)                                                \
    X(spaceGone, 15, Mercury::FIXED_LENGTH_MESSAGE, 4)                                                   \
    X(voiceData, 16, Mercury::VARIABLE_LENGTH_MESSAGE, 2)                                                \
    X(proxyData, 17, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                                \
    X(resetEntities, 18, Mercury::FIXED_LENGTH_MESSAGE, 1)                                               \
    X(restoreClient, 19, Mercury::VARIABLE_LENGTH_MESSAGE, 4)                                            \
    X(enableEntitiesRejected, 20, Mercury::FIXED_LENGTH_MESSAGE, 0)                                      \
    X(loggedOff, 21, Mercury::FIXED_LENGTH_MESSAGE, 1)

#define ARV_SERVER_PROTOCOL_ELEMENT(aName, aId, aStyle, aParam) \
    inline constexpr Mercury::InterfaceElement aName{#aName, aId, aStyle, aParam};

// The ids again as constants ("tickSyncId"), for switch statements.
#define ARV_SERVER_PROTOCOL_ID(aName, aId, aStyle, aParam) aName##Id = aId,

namespace BaseAppInterface
{
    ARV_BASEAPP_MESSAGES(ARV_SERVER_PROTOCOL_ELEMENT)
    enum MessageId : Mercury::MessageID
    {
        ARV_BASEAPP_MESSAGES(ARV_SERVER_PROTOCOL_ID)
    };
}

namespace ClientInterface
{
    ARV_CLIENT_MESSAGES(ARV_SERVER_PROTOCOL_ELEMENT)
    enum MessageId : Mercury::MessageID
    {
        ARV_CLIENT_MESSAGES(ARV_SERVER_PROTOCOL_ID)
    };
}

#undef ARV_SERVER_PROTOCOL_ELEMENT
#undef ARV_SERVER_PROTOCOL_ID
