// The local player's gameplay feature objects and their holder.
//
// One object per gameplay feature (missions, inventory, vendor, dialogs,
// team, gate travel, minigames, loot, abilities, cover, map blips, action
// bar, trainer, regions, portraits, mail, crafting, combat text, cooldowns).
// The gameplay features fill these classes; what exists here is each
// constructor and the few operations the entity model already calls: the
// cooldown callbacks by kind, the wanted ability ids, the inventory search
// by item type (InventoryBase), the gate-travel effect handlers and the portraits' garbage
// collector hook. Nothing else is pretended. The gameplay target's classes
// (team data, trainer, combat queue, vendor, loot, mail, and the cooldown
// manager, ability set and inventory over their bases here) are made by the factories it installs.
//
// PlayerFeatureSet owns them all for the local player proxy: create makes a
// fresh set (replacing and deleting the old objects one by one, in the order
// the proxy has always made them), and the destructor deletes them in
// reverse field order (PlayerFeatures.def: the combat queue first, the
// cooldown manager last). Game thread only.
#pragma once

#include "entities/AbilitySetBase.h"
#include "entities/EntityEventHelpers.h"
#include "entities/localplayer/UnitCover.h"
#include "input/ActionSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FArchive;
class UObject;
struct Event_Effect_EffectWithUserDataApplied;
struct Event_Effect_EffectWithUserDataRemoved;

// The two time values of a cooldown, seconds.
struct CooldownTimes
{
    float mRemaining = 0.0f;
    float mTotal = 0.0f;
};

// What the entity model and the action bar ask of the local player's
// cooldown manager; the gameplay target's CooldownManager derives from it
// and keeps the node graph. This base alone (tests of the entity model)
// keeps the callbacks and has no nodes.
class CooldownManagerBase
{
public:
    // The kinds the local player proxy listens to.
    static constexpr std::int32_t KindAction = 0;
    static constexpr std::int32_t KindAbility = 2;
    static constexpr std::int32_t KindItem = 4;
    static constexpr std::int32_t KindMoniker = 8;

    // aOwner is handed back unchanged; it must outlive the registration.
    using Callback = void (*)(void* aOwner, std::int32_t aId, const CooldownTimes& aTimes);

    virtual ~CooldownManagerBase() = default;

    // One callback per kind; a second registration of a kind replaces the
    // first, a null callback removes it.
    void registerCallback(std::int32_t aKind, void* aOwner, Callback aCallback);
    // Removes every callback registered with aOwner (its owner is going).
    void unregisterCallbacks(const void* aOwner);
    bool hasCallback(std::int32_t aKind) const { return mCallbacks.count(aKind) != 0; }
    // Calls aKind's callback; false when none is registered.
    bool notifyCooldown(std::int32_t aKind, std::int32_t aId, const CooldownTimes& aTimes) const;

    // Node (aKind, aId) with that notify flag; an existing node keeps its
    // links and takes the flag.
    virtual void addNode(std::int32_t aId, std::int32_t aKind, bool aNotify)
    {
        (void)aId, (void)aKind, (void)aNotify;
    }
    // Node A shows the longest of its own cooldown and node B's.
    virtual void linkNodes(std::int32_t aKindA, std::int32_t aIdA, std::int32_t aKindB, std::int32_t aIdB)
    {
        (void)aKindA, (void)aIdA, (void)aKindB, (void)aIdB;
    }
    // The displayed cooldown of a node; zero for one that does not exist.
    virtual CooldownTimes getCooldown(std::int32_t aKind, std::int32_t aId) const
    {
        (void)aKind, (void)aId;
        return {};
    }

private:
    struct Entry
    {
        void* mOwner = nullptr;
        Callback mCallback = nullptr;
    };
    std::map<std::int32_t, Entry> mCallbacks;
};

// What the entity model and the action bar ask of the local player's
// inventory; the gameplay target's Inventory derives from it and keeps the
// containers and items. This base alone (tests of the entity model) keeps
// the items a test puts at positions.
class InventoryBase
{
public:
    // What the inventory keeps of the item at one position.
    struct Item
    {
        std::int32_t mTypeId = 0;
        std::int32_t mContainerId = 0; // "containerID" of the item update
        std::int32_t mSlotId = 0;      // "slotID"
        std::int32_t mItemId = 0;      // "id": the server's id of the item
    };

    virtual ~InventoryBase() = default;

    // Where a test's items land. Negative positions do not exist and are
    // ignored.
    void setItem(std::int32_t aPosition, const Item& aItem);
    // The first position at or after aStart holding an item of aTypeId, or
    // -1 when there is none (also for a negative aStart).
    virtual std::int32_t findItemIndex(std::int32_t aTypeId, std::int32_t aStart) const;
    // The item at aPosition, or null for an empty position.
    virtual const Item* getItem(std::int32_t aPosition) const;
    // The item in bag slot (aContainerId, aSlotId), or null when it is empty.
    virtual const Item* findItemInSlot(std::int32_t aContainerId, std::int32_t aSlotId) const;
    // The item whose server id is aItemId, or null.
    virtual const Item* findItemById(std::int32_t aItemId) const;
    // The item in the active slot of container aContainerId, or null; this
    // base keeps no containers.
    virtual const Item* findActiveItem(std::int32_t aContainerId) const
    {
        (void)aContainerId;
        return nullptr;
    }

private:
    std::map<std::int32_t, Item> mItems;
};

class Vendor;
class Lootables;
class MailManager;

// Feature classes the gameplay and world targets define (they sit above the
// entity model; the cover tracker behind the UnitCover interface): the start-up installs how each is made and deleted
// (GameplayFeature<T>::install); until then (tests of the entity model) the
// feature set leaves that kind empty.
class TeamData;
class Trainer;
class CombatQueue;
class MinigameInfo;
// The world target's client-hinted regions (world/RegionManager.h).
class RegionManager;
// The world target's map blips and minimap (world/MapManager.h).
class MapManager;
// The mission log, the talk with characters and crafting (gameplay/).
class MissionSet;
class DialogController;
namespace ARV
{
    class Crafting;
}

template <class T>
struct GameplayFeature
{
    using Make = T* (*)();
    using Delete = void (*)(T*);
    static void install(Make aMake, Delete aDelete)
    {
        sMake = aMake;
        sDelete = aDelete;
    }
    static bool installed() { return sMake != nullptr; }
    static inline Make sMake = nullptr;
    static inline Delete sDelete = nullptr;
};

template <class T>
struct GameplayFeatureDeleter
{
    void operator()(T* aObject) const { GameplayFeature<T>::sDelete(aObject); }
};

// The holder's pointer of each feature class: its own for those defined
// here, the installed deleter's for the gameplay target's.
template <class T>
struct PlayerFeaturePtr
{
    using Type = std::unique_ptr<T>;
};
template <>
struct PlayerFeaturePtr<TeamData>
{
    using Type = std::unique_ptr<TeamData, GameplayFeatureDeleter<TeamData>>;
};
// The cover tracker is the world's (above the entity model).
template <>
struct PlayerFeaturePtr<UnitCover>
{
    using Type = std::unique_ptr<UnitCover, GameplayFeatureDeleter<UnitCover>>;
};
template <>
struct PlayerFeaturePtr<Trainer>
{
    using Type = std::unique_ptr<Trainer, GameplayFeatureDeleter<Trainer>>;
};
template <>
struct PlayerFeaturePtr<CombatQueue>
{
    using Type = std::unique_ptr<CombatQueue, GameplayFeatureDeleter<CombatQueue>>;
};
template <>
struct PlayerFeaturePtr<Vendor>
{
    using Type = std::unique_ptr<Vendor, GameplayFeatureDeleter<Vendor>>;
};
template <>
struct PlayerFeaturePtr<Lootables>
{
    using Type = std::unique_ptr<Lootables, GameplayFeatureDeleter<Lootables>>;
};
template <>
struct PlayerFeaturePtr<MailManager>
{
    using Type = std::unique_ptr<MailManager, GameplayFeatureDeleter<MailManager>>;
};
template <>
struct PlayerFeaturePtr<MinigameInfo>
{
    using Type = std::unique_ptr<MinigameInfo, GameplayFeatureDeleter<MinigameInfo>>;
};
template <>
struct PlayerFeaturePtr<RegionManager>
{
    using Type = std::unique_ptr<RegionManager, GameplayFeatureDeleter<RegionManager>>;
};
template <>
struct PlayerFeaturePtr<MapManager>
{
    using Type = std::unique_ptr<MapManager, GameplayFeatureDeleter<MapManager>>;
};
template <>
struct PlayerFeaturePtr<MissionSet>
{
    using Type = std::unique_ptr<MissionSet, GameplayFeatureDeleter<MissionSet>>;
};
template <>
struct PlayerFeaturePtr<DialogController>
{
    using Type = std::unique_ptr<DialogController, GameplayFeatureDeleter<DialogController>>;
};
template <>
struct PlayerFeaturePtr<ARV::Crafting>
{
    using Type = std::unique_ptr<ARV::Crafting, GameplayFeatureDeleter<ARV::Crafting>>;
};

// Ring travel as the entity model sees it: subscribes its effect handlers
// under the bound entity while one is bound. The gameplay target's
// GateTravel derives from it and handles the effects; this base alone (tests
// of the entity model) hears them and does nothing.
class GateTravelBase
{
public:
    GateTravelBase() = default;
    // Removes its handlers when they are still subscribed, so that a
    // replaced object leaves no handler behind.
    virtual ~GateTravelBase();
    GateTravelBase(const GateTravelBase&) = delete;
    GateTravelBase& operator=(const GateTravelBase&) = delete;

    // Both handlers under aEntityId; a second connect first removes the
    // handlers of the earlier entity.
    void connectEvents(std::int32_t aEntityId);
    // Removes both handlers of aEntityId; nothing when they are not there.
    void disconnectEvents(std::int32_t aEntityId);
    bool isConnected() const { return mConnected; }
    std::int32_t getConnectedEntityId() const { return mEntityId; }
    // The dialling keypad window is open: the script interface's flag,
    // which the keypad's window sets and reads.
    void setRKPActive(bool aActive) { mRKPActive = aActive; }
    bool isRKPActive() const { return mRKPActive; }

    virtual void onEffectWithUserDataApplied(const Event_Effect_EffectWithUserDataApplied* aEvent,
                                             GameEntitySubject aSubject);
    virtual void onEffectWithUserDataRemoved(const Event_Effect_EffectWithUserDataRemoved* aEvent,
                                             GameEntitySubject aSubject);
    // The rotation override the server gave for the arrival of a crossing
    // (engine units), once: it is cleared when taken. None in this base.
    virtual bool takeRotationOverride(std::int32_t& aPitch, std::int32_t& aYaw, std::int32_t& aRoll);
    // Seconds left of the passage the player dialled from a ring of this
    // world (the ring closes then); 0 when none is open. None in this base.
    virtual float getPassageTimeRemaining() const { return 0.0f; }

private:
    bool mConnected = false;
    std::int32_t mEntityId = 0;
    bool mRKPActive = false;
};




// The local player's character portraits: render targets the interface
// binds into its window images. The world target's scene-capture manager
// (world/Portrait.h) is installed by the start-up
// (GameplayFeature<PortraitManager>::install); this base makes none.
class UTextureRenderTarget2D;

class PortraitManager
{
public:
    virtual ~PortraitManager() = default;
    // Creates or refreshes the portrait of (aUnit, aKind) shown by the image
    // aImageset + aImage, aFrameRate captures a second (0: once), at most
    // 1024 x 1024 pixels.
    virtual void requestPortrait(std::int32_t aUnit, std::int32_t aKind, float aFrameRate, float aWidth, float aHeight,
                                 const std::string& aImageset, const std::string& aImage)
    {
        (void)aUnit, (void)aKind, (void)aFrameRate, (void)aWidth, (void)aHeight, (void)aImageset, (void)aImage;
    }
    // Null when that portrait does not exist.
    virtual UTextureRenderTarget2D* getPortraitTexture(std::int32_t aUnit, std::int32_t aKind) const
    {
        (void)aUnit, (void)aKind;
        return nullptr;
    }
    virtual void releasePortrait(const std::string& aImageset, const std::string& aImage)
    {
        (void)aImageset, (void)aImage;
    }
    // Whether that portrait shows something: a being whose pawn it films.
    // The interface hides a portrait with nothing to show.
    virtual bool isPortraitDrawn(std::int32_t aUnit, std::int32_t aKind) const
    {
        (void)aUnit, (void)aKind;
        return false;
    }
    // The unit now shows another entity.
    virtual void onUnitChanged(std::int32_t aUnit) { (void)aUnit; }
    // The garbage collector's pass: adds the portraits' engine objects.
    virtual void addReferencedObjects(std::vector<UObject*>& aObjects) { (void)aObjects; }
    // The collector hook's serialize route, likewise.
    virtual void serializeReferences(FArchive& aArchive) { (void)aArchive; }
};



class PlayerFeatureSet
{
public:
    enum class Kind : std::uint8_t
    {
#define PLAYER_FEATURE(Name, Class) Name,
#include "entities/localplayer/PlayerFeatures.def"
        Count
    };

    // Hears each feature object made and deleted (diagnostics, tests).
    class Observer
    {
    public:
        virtual void featureCreated(Kind aKind) = 0;
        virtual void featureDeleted(Kind aKind) = 0;

    protected:
        ~Observer() = default;
    };

    static const char* KindName(Kind aKind);

    // Empty: nothing exists before the first create.
    PlayerFeatureSet() = default;
    // Deletes the objects in reverse field order.
    ~PlayerFeatureSet();
    PlayerFeatureSet(const PlayerFeatureSet&) = delete;
    PlayerFeatureSet& operator=(const PlayerFeatureSet&) = delete;

    // A fresh object of every feature, each replacing (and deleting) the one
    // before as soon as it is made. An allocation failure throws
    // std::bad_alloc; the objects replaced before it stay replaced.
    void create();
    // The known abilities changed: a new set of kind 2 (owner 0, registering
    // cooldowns) replaces the old.
    AbilitySetBase& recreateAbilitySet();

    // The gate-travel handlers of the bound entity, after the proxy's own
    // entity subscriptions (and removed after them).
    void connectEntityEvents(std::int32_t aEntityId);
    void disconnectEntityEvents(std::int32_t aEntityId);

    // Not owned; null to stop.
    void setObserver(Observer* aObserver) { mObserver = aObserver; }

    // The current objects, null before the first create; never the caller's.
#define PLAYER_FEATURE(Name, Class) \
    Class* get##Name() const { return m##Name.get(); }
#include "entities/localplayer/PlayerFeatures.def"

private:
    template <class Ptr>
    void replace(Kind aKind, Ptr& aField, Ptr aObject);
    template <class Ptr>
    void remove(Kind aKind, Ptr& aField);
    // A new object of a gameplay target's class; empty while none is installed.
    template <class T>
    static typename PlayerFeaturePtr<T>::Type makeGameplayFeature();
    // The gameplay target's object when it installed one, else the base.
    static std::unique_ptr<CooldownManagerBase> makeCooldownManager();
    static std::unique_ptr<AbilitySetBase> makeAbilitySet();
    static std::unique_ptr<PortraitManager> makePortraitManager();
    static std::unique_ptr<InventoryBase> makeInventory();
    static std::unique_ptr<GateTravelBase> makeGateTravel();

    Observer* mObserver = nullptr;
    // Field order: PlayerFeatures.def.
#define PLAYER_FEATURE(Name, Class) typename PlayerFeaturePtr<Class>::Type m##Name;
#include "entities/localplayer/PlayerFeatures.def"
};
