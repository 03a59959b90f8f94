// EntityManager: the client side of the server platform's entity protocol.
// It receives every server callback about entities (creation, entering and
// leaving the area of interest, movement, method calls, the client's own
// entity, resets) and keeps the client's entity objects in step with it.
//
// Entities are made through the factory by entity type. A method call
// becomes a queued hub event through the server call bindings; calls for an
// entity that does not exist yet are held and replayed, in arrival order,
// once it does (and dropped when it leaves before). Property updates are
// ignored: entity state arrives through method calls only. Positions are
// converted into the engine's frame and applied to the entities' pawns.
// While a connection is bound, tick sends the controlled pawn's movement by
// the net driver's [Server] intervals and flushes the outgoing bundle.
//
// Ownership: the manager owns every entity of its two maps and the player
// (which may be in neither, between leaving and being destroyed). An entity
// is deleted only after its events are disconnected and Event_Entity_Destroyed
// has gone out at once; no map, nor the player or controlled-entity slot,
// keeps it afterwards. Teardown takes entities out of the maps before it
// destroys them, so subscribers never see a half-removed one.
//
// One manager per process (GameEntityManager is the concrete one). The
// server callbacks arrive from the server-message queue's replay, the engine
// callbacks from map loading; everything runs on the game thread, no lock.
#pragma once

#include "entities/EntityServerLink.h"
#include "entities/GameEntityBase.h"
#include "net/IARVEntityManager.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnMath.h"
#include "platform/server/MemoryOStream.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace ARVNetworkManager
{
    class RpcRegistry;
}

class EntityManager : public IARVEntityManager, public FCallbackEventDevice
{
public:
    // A method call for an entity that does not exist yet: its message id
    // and a copy of its argument bytes.
    struct HeldCall
    {
        std::int32_t mMessageId = 0;
        std::unique_ptr<MemoryOStream> mArguments;
    };
    // Hashed: every incoming call looks its entity up here. Where the order
    // of a walk shows (leave and destroy events), SortedIds gives id order.
    using EntityMap = std::unordered_map<EntityID, GameEntityBase*>;
    static std::vector<EntityID> SortedIds(const EntityMap& aMap);

    // Calls held for one entity, and for all together. A server sends an
    // entity a few dozen calls before it creates it; these bound what a
    // server that never creates its entities can make the client keep.
    static constexpr std::size_t MaxHeldCallsPerEntity = 4096;
    static constexpr std::size_t MaxHeldCalls = 65536;

    // Unregisters, then destroys what entities are left (client-only ones
    // survive every disconnection) and unplugs itself.
    ~EntityManager() override;
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // The process's manager, or null; never creates one.
    static EntityManager* Instance();
    // getEntity on the process's manager; null without one.
    static GameEntityBase* FindEntity(EntityID aId, bool aAlsoOffWorld);
    // The entity the player controls on the process's manager; null without
    // one. (The played character is not among the entered entities, so a
    // look-up of the controlled id would not find it.)
    static GameEntityBase* FindControlledEntity();

    // The entered entity of aId or, with aAlsoOffWorld, an off-world one.
    GameEntityBase* getEntity(EntityID aId, bool aAlsoOffWorld = false) const;
    bool isInWorld(const GameEntityBase* aEntity) const;
    // Whether aObject is one of the manager's live entities (a pointer that
    // may be stale is only compared, never followed).
    bool isLiveEntity(const void* aObject) const { return mLiveEntities.count(aObject) != 0; }
    // Puts the entity among the entered ones and asks for its appearance.
    void enterWorld(GameEntityBase* aEntity, SpaceID aSpace, EntityID aVehicle);
    // A new entity of the type, initialised; in no map yet. Null (after the
    // checks "FALSE" and "NULL != entity") for a type without a class.
    GameEntityBase* createEntity(EntityTypeID aType, EntityID aId, std::int32_t aEnterCount);
    // Disconnects, announces and deletes the entity, which leaves every map
    // and slot. Losing the controlled entity announces Event_Player_EntityControl
    // with none.
    void destroyEntity(GameEntityBase* aEntity);
    // The common step of log-off, disconnection, map unload and resets.
    void clearEntities(bool aDestroyPlayer, bool aDestroyClientEntities, bool aDestroyServerEntities);
    // The player went back to the character screens: server entities go,
    // the player stays off-world without a pawn.
    void loggedOff();

    GameEntityBase* getPlayer() const { return mPlayer; }
    EntityID getPlayerId() const { return mPlayerId; }
    GameEntityBase* getControlledEntity() const { return mControlledEntity; }
    const EntityMap& getEnteredEntities() const { return mEnteredEntities; }
    const EntityMap& getOffWorldEntities() const { return mOffWorldEntities; }
    EntityServerLink* getServerLink() const { return mServerLink.get(); }
    std::size_t numHeldCalls(EntityID aId) const;
    // Enters counted for an entity the server has not created yet.
    std::int32_t getPendingEnters(EntityID aId) const;

    // The bindings that turn method calls into events; null (the default)
    // is the process's registry. Not owned.
    void setRpcRegistry(const ARVNetworkManager::RpcRegistry* aRegistry) { mRpcRegistry = aRegistry; }

    // IARVEntityManager.
    void connected(ServerConnection& aConnection, UBWNetDriver& aDriver) override;
    // Binds aLink (a second binding first runs the whole disconnection).
    void connected(std::unique_ptr<EntityServerLink> aLink);
    // Drops the link, destroys the player and every server entity (client-only
    // ones stay), resumes held server messages and counts client-only ids
    // from the first again.
    void disconnected() override;
    void tick(double aDeltaSeconds) override;
    bool hasServerConnection() const override { return mServerLink != nullptr; }

    // ServerMessageHandler: the server's entity callbacks.
    void onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData) override;
    void onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition, float aYaw,
                            float aPitch, float aRoll, BinaryIStream& aData) override;
    void onEntityControl(EntityID aId, bool aControl) override;
    void onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle) override;
    void onEntityLeave(EntityID aId, const CacheStamps& aStamps) override;
    void onEntityInvisible(EntityID aId) override;
    void onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                        BinaryIStream& aData) override;
    void onEntityProperties(EntityID aId, BinaryIStream& aData) override;
    void onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData) override;
    void onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) override;
    void onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                      const DRX::Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                      bool aIsVolatile) override;
    void onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData) override;
    void onSpaceGone(SpaceID aSpace) override;
    void onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData) override;
    void onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData) override;
    // The platform's reset is replayed as the two-flag one; this one is ignored.
    void onEntitiesReset(bool aKeepPlayerOnBase) override;
    void onEntitiesReset(bool aKeepPlayerOnBase, bool aDestroyClientEntities) override;
    void onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                         const DRX::Vector3& aDirection, BinaryIStream& aData) override;
    void onEnableEntitiesRejected() override;

    // FCallbackEventDevice: CALLBACK_PostLoadMap and CALLBACK_LevelRemovedFromWorld.
    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;
    void Send(ECallbackEventType aType, UObject* aObject) override;
    // A map has loaded: held server messages resume while online.
    void onPostLoadMap(ECallbackEventType aType);
    // A null level is the whole map: client-only entities go.
    void onLevelRemovedFromWorld(ECallbackEventType aType, UObject* aLevel);

protected:
    // Registers for CALLBACK_LevelRemovedFromWorld and CALLBACK_PostLoadMap
    // and becomes the process's manager (check "instance_ == NULL": a second
    // manager stays unplugged).
    EntityManager();

    // Takes every entity out of the maps and slots, then destroys each once.
    void destroyAllEntities();

    // The next client-only entity id; back to the first on disconnection.
    EntityID mNextClientEntityId = FirstClientEntityId;

private:
    // Replays, in arrival order, every call held for the entity's id.
    bool replayHeldCalls(GameEntityBase* aEntity);
    void dropHeldCalls(EntityID aId);
    void clearHeldCalls();
    void dispatchMethod(GameEntityBase& aEntity, std::int32_t aMessageId, BinaryIStream& aArguments) const;
    void setControlledEntity(GameEntityBase* aEntity);
    void sendMovement(GameEntityBase& aControlled, const MoveIntervals& aIntervals);
    // A server position in the engine's frame, raised by the entity's pawn's
    // collision height (NoPawnHeightOffset without a pawn).
    static FVector serverToEngineLocation(const Position3D& aPosition, const GameEntityBase& aEntity);

    std::unique_ptr<EntityServerLink> mServerLink;
    GameEntityBase* mPlayer = nullptr;
    GameEntityBase* mControlledEntity = nullptr;
    EntityID mPlayerId = NULL_ENTITY;
    EntityMap mEnteredEntities;
    EntityMap mOffWorldEntities;
    std::set<const void*> mLiveEntities;
    std::map<EntityID, std::int32_t> mPendingEnters;
    std::map<EntityID, std::vector<HeldCall>> mHeldCalls;
    std::size_t mNumHeldCalls = 0;
    double mTimeSinceMove = 0.0;
    double mTimeSinceSend = 0.0;
    FVector mLastSentVelocity;
    const ARVNetworkManager::RpcRegistry* mRpcRegistry = nullptr;
};
