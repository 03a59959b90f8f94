// RpcServerConnection: IRpcConnection on the platform's ServerConnection,
// which it borrows (the connection must outlive it). The entity manager keeps
// one beside its connection and hands it to the bindings.
#pragma once

#include "net/rpc/IRpcConnection.h"
#include "platform/server/ServerConnection.h"

namespace ARVNetworkManager
{
    class RpcServerConnection final : public IRpcConnection
    {
    public:
        explicit RpcServerConnection(ServerConnection& aConnection) : mConnection(aConnection) {}

        bool isOnline() const override { return mConnection.isOnline(); }
        BinaryOStream& startProxyMessage(std::int32_t aMessageId) override
        {
            return mConnection.startProxyMessage(aMessageId);
        }
        BinaryOStream& startEntityMessage(std::int32_t aMessageId, EntityID aEntityId) override
        {
            return mConnection.startEntityMessage(aMessageId, aEntityId);
        }

    private:
        ServerConnection& mConnection;
    };
}
