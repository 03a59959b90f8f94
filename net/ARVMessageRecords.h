// The 18 message records, one per ServerMessageHandler operation in its
// order, each replayed as the entity manager's operation of the same name
// and arguments; the one exception is the platform's one-flag entities
// reset, which the manager receives as its own two-flag reset (flag, false).
#pragma once

#include "net/ARVMessageRecord.h"

#include <string>

namespace Detail
{
    // IARVEntityManager::onEntitiesReset(aKeepPlayerOnBase, false).
    void ReplayEntitiesReset(IARVEntityManager& aManager, bool aKeepPlayerOnBase);

    using BasePlayerCreateMessage =
        ARVMessageRecord<&IARVEntityManager::onBasePlayerCreate, EntityID, EntityTypeID, StreamCopy>;
    using CellPlayerCreateMessage = ARVMessageRecord<&IARVEntityManager::onCellPlayerCreate, EntityID, SpaceID, EntityID,
                                                     Position3D, float, float, float, StreamCopy>;
    using EntityControlMessage = ARVMessageRecord<&IARVEntityManager::onEntityControl, EntityID, bool>;
    using EntityEnterMessage = ARVMessageRecord<&IARVEntityManager::onEntityEnter, EntityID, SpaceID, EntityID>;
    using EntityLeaveMessage = ARVMessageRecord<&IARVEntityManager::onEntityLeave, EntityID, CacheStamps>;
    using EntityInvisibleMessage = ARVMessageRecord<&IARVEntityManager::onEntityInvisible, EntityID>;
    using EntityCreateMessage =
        ARVMessageRecord<&IARVEntityManager::onEntityCreate, EntityID, EntityTypeID, SpaceID, EntityID, StreamCopy>;
    using EntityPropertiesMessage = ARVMessageRecord<&IARVEntityManager::onEntityProperties, EntityID, StreamCopy>;
    using EntityPropertyMessage =
        ARVMessageRecord<&IARVEntityManager::onEntityProperty, EntityID, std::int32_t, StreamCopy>;
    using EntityMethodMessage = ARVMessageRecord<&IARVEntityManager::onEntityMethod, EntityID, std::int32_t, StreamCopy>;
    using EntityMoveMessage =
        ARVMessageRecord<&IARVEntityManager::onEntityMove, EntityID, SpaceID, EntityID, Position3D, Vector3, float,
                         float, float, std::uint8_t, bool>;
    using SpaceDataMessage =
        ARVMessageRecord<&IARVEntityManager::onSpaceData, SpaceID, SpaceEntryID, std::uint16_t, std::string>;
    using SpaceGoneMessage = ARVMessageRecord<&IARVEntityManager::onSpaceGone, SpaceID>;
    using VoiceDataMessage = ARVMessageRecord<&IARVEntityManager::onVoiceData, Mercury::Address, StreamCopy>;
    using ProxyDataMessage = ARVMessageRecord<&IARVEntityManager::onProxyData, std::uint16_t, StreamCopy>;
    using EntitiesResetMessage = ARVMessageRecord<&ReplayEntitiesReset, bool>;
    using RestoreClientMessage = ARVMessageRecord<&IARVEntityManager::onRestoreClient, EntityID, SpaceID, EntityID,
                                                  Position3D, Vector3, StreamCopy>;
    using EnableEntitiesRejectedMessage = ARVMessageRecord<&IARVEntityManager::onEnableEntitiesRejected>;
}
