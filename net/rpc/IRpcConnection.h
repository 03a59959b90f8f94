// IRpcConnection: the operations of the server connection that the outgoing
// call sender writes a call through. RpcServerConnection puts them on the
// platform's ServerConnection; tests record them.
//
// A started message's stream is valid until the next start or send; what is
// written to it becomes the message's payload. The message leaves with the
// connection's next send, which the entity manager's tick makes.
// Game thread only.
#pragma once

#include "platform/server/BinaryOStream.h"
#include "platform/server/ServerMessageHandler.h"

#include <cstdint>

namespace ARVNetworkManager
{
    class IRpcConnection
    {
    public:
        virtual ~IRpcConnection() = default;

        // True while the connection has its channel to the server.
        virtual bool isOnline() const = 0;
        // Starts a message to the player's base entity.
        virtual BinaryOStream& startProxyMessage(std::int32_t aMessageId) = 0;
        // Starts a message to an entity's cell; aEntityId 0 is the player's own.
        virtual BinaryOStream& startEntityMessage(std::int32_t aMessageId, EntityID aEntityId) = 0;
    };
}
