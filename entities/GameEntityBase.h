// The entity model: the client's copies of the server's entities.
//
// The server creates, moves and removes entities; the entity manager (built
// on this folder) makes a client entity object for each through the factory
// by entity type, gives it its identity with init, and drives its placement
// and its engine pawn from the server's messages. Server method calls reach
// an entity as incoming network events filed under its entity id. Entities
// publish what changed on the event hub, and reach the subsystems above them
// (managers, local player, cooked data, user interface, appearance pipeline)
// through GameEntityServices. Everything runs on the game thread.
//
// GameEntityBase is the base of every client entity: identity, the link to
// the pawn that shows it, the placement it keeps while it has none, movement
// and visibility, and the one door through which appearance changes are
// requested. The entity manager owns entities; the engine owns pawns, and
// an entity destroys its pawn when it lets it go.
#pragma once

#include "common/DRXCountedBase.h"

#include "platform/engine/UnMath.h"
#include "platform/server/ServerMessageHandler.h"

#include <cstdint>
#include <memory>
#include <vector>

class AActor;
class APawn;
class AppearanceBackend;
class BaseAppearanceJob;
class FArchive;
class UObject;
struct Event_Map_Unloaded;

// Entity ids below this are the server's; client-only entities count up
// from FirstClientEntityId, again after every disconnection. The type id
// INVALID_ENTITY_TYPE_ID (0xFFFF) is the server platform's "no type".
inline constexpr std::int32_t LowestClientEntityId = 0x40000000;
inline constexpr std::int32_t FirstClientEntityId = 0x40000001;
inline constexpr std::int32_t NULL_ENTITY = NULL_ENTITY_ID;

class GameEntityBase
{
public:
    // Where the entity stands while it has no pawn.
    struct CacheData
    {
        FVector mLocation;  // engine units
        FRotator mRotation; // engine rotation units
        std::uint8_t mPhysics = 0; // EPhysics
    };

    // Opens an appearance transaction for its lifetime: appearance requests
    // of the entity are held meanwhile, and the outermost transaction asks
    // once, with the reason "commit transation", when it closes. Nests.
    class AppearanceTransaction
    {
    public:
        explicit AppearanceTransaction(GameEntityBase& aEntity);
        ~AppearanceTransaction();
        AppearanceTransaction(const AppearanceTransaction&) = delete;
        AppearanceTransaction& operator=(const AppearanceTransaction&) = delete;

    private:
        GameEntityBase& mEntity;
        bool mSavedHold;
    };

    // Allocates nothing: identity, placement and subscriptions come with init.
    GameEntityBase();
    // Destroys the pawn when one is attached; no placement survives.
    virtual ~GameEntityBase();
    GameEntityBase(const GameEntityBase&) = delete;
    GameEntityBase& operator=(const GameEntityBase&) = delete;

    // Called once, by the entity manager, right after the factory made the
    // object: stores the identity, makes the placement record and connects
    // the entity's events.
    void init(std::int32_t aEntityId, std::int32_t aEnterCount, std::uint16_t aEntityTypeId);

    std::int32_t getEntityId() const { return mEntityId; }
    std::uint16_t getEntityTypeId() const { return mEntityTypeId; }
    std::int32_t getEnterCount() const { return mEnterCount; }
    // The server platform's enter count, kept by the entity manager.
    void setEnterCount(std::int32_t aEnterCount) { mEnterCount = aEnterCount; }
    bool isServerEntity() const { return mEntityId < LowestClientEntityId; }
    std::int32_t getSpaceId() const { return mSpaceId; }
    std::int32_t getVehicleId() const { return mVehicleId; }
    float getLastMoveTime() const { return mLastMoveTime; }
    std::uint8_t getLastPhysics() const { return mLastPhysics; }

    // The pawn's placement, else the cached one, else (only while the entity
    // is being destroyed) that of the current world's world info, else zero.
    FVector getLocation() const;
    FRotator getRotation() const;

    // Places the entity at once: into the cache without a pawn, otherwise
    // onto the pawn (its filter restarts from this placement).
    void setPosition(std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aLocation,
                     const FRotator& aRotation, std::uint8_t aPhysics);
    void setPositionWalking(std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aLocation,
                            const FRotator& aRotation);
    // One server movement update at aTime (engine units and rotation units).
    // A forced update is one the server did not send as volatile.
    void move(float aTime, const FVector& aLocation, const FVector& aVelocity, const FRotator& aRotation,
              std::int32_t aSpaceId, std::int32_t aVehicleId, std::uint8_t aPhysics, bool aForced);

    // Sets visible and positioned both, then shows or hides the pawn.
    void setVisible(bool aVisible);
    bool isVisible() const { return mVisible; }
    bool isPositioned() const { return mPositioned; }
    bool isVisibleAndPositioned() const { return mVisible && mPositioned; }
    // Shows the pawn while the entity is visible and positioned; hides it
    // otherwise, telling the local player first.
    void updateVisibility();

    APawn* getPawn() const { return mPawn; }
    // Attaches aPawn (replacing and destroying another pawn) or, with null,
    // detaches and destroys the pawn, keeping its placement in the cache.
    void setPawn(APawn* aPawn);
    // The pawn; spawns and attaches a game pawn when there is none (null
    // only when no world exists or the spawn failed).
    APawn* getOrCreatePawn();
    void releasePawn();
    // Destroys a live actor through its world; null, destroyed or collected
    // actors are skipped.
    static void destroyActorIfLive(AActor* aActor);

    // What the entity manager does before it deletes the entity: the
    // entity's events are disconnected and Event_Entity_Destroyed goes out
    // at once with the entity id as subject.
    void emitDestroyed();

    // Asks for an appearance update; aReason names the changing operation
    // in the appearance log. Dropped while the entity is not ready or a
    // transaction is open.
    void requestAppearance(const char* aReason);

    virtual bool isReadyForAppearance() const = 0;
    // The job that gives the entity its looks now, made by aBackend; null
    // for none.
    virtual DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend& aBackend) = 0;
    // Keeps the pawn through a garbage collection (the manager's collector
    // hook calls it).
    virtual void addReferencedObjects(std::vector<UObject*>& aObjects);
    virtual void serialize(FArchive& aArchive);
    // Derived classes extend both and call the base versions.
    virtual void connectEvents();
    virtual void disconnectEvents();
    // Right after setPawn attached a pawn.
    virtual void onPawnAttached() {}

    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);

protected:
    std::unique_ptr<CacheData> mCacheData; // exists exactly while mPawn is null
    APawn* mPawn = nullptr;
    std::int32_t mEntityId = NULL_ENTITY;
    std::int32_t mEnterCount = 0;
    std::uint16_t mEntityTypeId = INVALID_ENTITY_TYPE_ID;
    float mLastMoveTime = 1.0f;
    std::int32_t mSpaceId = 0;
    std::uint8_t mLastPhysics = 0;
    std::int32_t mVehicleId = 0;
    bool mPositioned = false;
    bool mVisible = false;
    bool mHoldAppearance = false;

private:
    // Writes location, rotation and physics into a new cache record.
    bool writeCache(const FVector& aLocation, const FRotator& aRotation, std::uint8_t aPhysics);
    void placePawn(const FVector& aLocation, const FVector& aVelocity, const FRotator& aRotation,
                   std::uint8_t aPhysics);
    bool isControlledByLocalPlayer() const;
};
