// IRpcEntityManager: what the server call bindings need of the game entity
// manager, which lives in a higher subsystem (entities/). The manager
// implements it and plugs itself in with SetInstance once it has loaded the
// entity definitions, before RegisterNetworkEvents runs; it unplugs itself
// (SetInstance(null)) before it is destroyed.
//
// Without a manager every binding fails to resolve (no entity type is known)
// and every outgoing call is dropped. Game thread only; nothing is owned.
#pragma once

#include "net/EntityDescriptionMap.h"
#include "platform/server/ServerMessageHandler.h"

namespace ARVNetworkManager
{
    class IRpcConnection;

    // A client entity as the bindings see it.
    struct RpcEntity
    {
        EntityID mId = NULL_ENTITY_ID;
        EntityTypeID mTypeId = INVALID_ENTITY_TYPE_ID;
    };

    class IRpcEntityManager
    {
    public:
        virtual ~IRpcEntityManager() = default;

        // The loaded entity definitions; they stay loaded until process exit,
        // so bindings keep pointers into them.
        virtual const EntityDescriptionMap& entityDescriptions() const = 0;
        // The server connection, or null while there is none.
        virtual IRpcConnection* rpcConnection() = 0;
        // The local player's entity id (the account before a character is
        // played); NULL_ENTITY_ID while there is none.
        virtual EntityID playerId() const = 0;
        // The entity of that id, also off-world; false when there is none.
        virtual bool findEntity(EntityID aId, RpcEntity& aEntity) const = 0;
        // The entity that a non-null outgoing event subject points to (a
        // client entity object). False when the pointer is none of the
        // manager's live entities, for instance a target destroyed since the
        // event was queued: the call is then dropped.
        virtual bool subjectEntity(const void* aSubject, RpcEntity& aEntity) const = 0;

        // The plugged-in manager, or null.
        static IRpcEntityManager* GetInstance();
        static void SetInstance(IRpcEntityManager* aManager);
    };
}
