// The server call bindings' view of a session in the end-to-end tests: the
// client's own entity is the latest the server created on the base (the
// account, then the player); the test sets it as the server's messages arrive.
#pragma once

#include "net/rpc/IRpcEntityManager.h"
#include "net/rpc/RpcServerConnection.h"

#include <optional>

namespace EndToEnd
{
    class OwnEntity final : public ARVNetworkManager::IRpcEntityManager
    {
    public:
        explicit OwnEntity(const EntityDescriptionMap& aDefinitions) : mDefinitions(aDefinitions) { SetInstance(this); }
        ~OwnEntity() override { SetInstance(nullptr); }

        const EntityDescriptionMap& entityDescriptions() const override { return mDefinitions; }
        ARVNetworkManager::IRpcConnection* rpcConnection() override { return mConnection ? &*mConnection : nullptr; }
        EntityID playerId() const override { return mOwn.mId; }
        bool findEntity(EntityID aId, ARVNetworkManager::RpcEntity& aEntity) const override
        {
            aEntity = mOwn;
            return aId == mOwn.mId;
        }
        bool subjectEntity(const void*, ARVNetworkManager::RpcEntity&) const override { return false; }

        const EntityDescriptionMap& mDefinitions;
        ARVNetworkManager::RpcEntity mOwn;
        std::optional<ARVNetworkManager::RpcServerConnection> mConnection;
    };
}
