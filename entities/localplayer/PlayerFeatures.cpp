/*
 * Implements the base cooldown, inventory and gate-travel classes and the set that owns the
 * player's feature objects. For nearly all kinds, create asks a maker, which uses the installed
 * factory or falls back to a base object or an empty pointer; replace then swaps the result into
 * its field and deletes the old object. The name table and the destructor's remover table are both
 * expanded from PlayerFeatures.def and so share its order, while create spells out its own. Only
 * the gate-travel connection is carried over by create from an old object to its successor.
 */
#include "entities/localplayer/PlayerFeatures.h"

#include "events/ARVEventManager.h"
#include "events/EffectEvents.h"

#include <algorithm>
#include <map>
#include <iterator>
#include <utility>

void CooldownManagerBase::registerCallback(std::int32_t aKind, void* aOwner, Callback aCallback)
{
    if (aCallback == nullptr)
    {
        // Removes the kind's entry whoever registered it, as aOwner is not compared. Null is
        // therefore never stored, and notifyCooldown can call what it finds without a test.
        mCallbacks.erase(aKind);
        return;
    }
    mCallbacks[aKind] = Entry{aOwner, aCallback};
}

void CooldownManagerBase::unregisterCallbacks(const void* aOwner)
{
    // One owner may hold several kinds: registered for 0, 2, 4 and 8, it loses all four entries in
    // this one pass.
    std::erase_if(mCallbacks, [aOwner](const auto& aEntry) { return aEntry.second.mOwner == aOwner; });
}

bool CooldownManagerBase::notifyCooldown(std::int32_t aKind, std::int32_t aId, const CooldownTimes& aTimes) const
{
    const auto found = mCallbacks.find(aKind);
    if (found == mCallbacks.end())
        return false;
    // The entry is not read again after the call, so a callback may remove or replace its own
    // registration.
    found->second.mCallback(found->second.mOwner, aId, aTimes);
    return true;
}

void InventoryBase::setItem(std::int32_t aPosition, const Item& aItem)
{
    if (aPosition >= 0)
        mItems[aPosition] = aItem;
}

std::int32_t InventoryBase::findItemIndex(std::int32_t aTypeId, std::int32_t aStart) const
{
    if (aStart < 0)
        return -1;
    // The map is sorted by position, so gaps cost nothing. With types 7, 3, 7 at positions 2, 5,
    // 9, a search for type 7 from 3 begins at 5 and returns 9; going on from 10 gives -1.
    for (auto it = mItems.lower_bound(aStart); it != mItems.end(); ++it)
    {
        if (it->second.mTypeId == aTypeId)
            return it->first;
    }
    return -1;
}

const InventoryBase::Item* InventoryBase::getItem(std::int32_t aPosition) const
{
    const auto found = mItems.find(aPosition);
    // Points into the map node: filling other positions leaves it valid, while setItem on this
    // position overwrites the item behind it.
    return found != mItems.end() ? &found->second : nullptr;
}

const InventoryBase::Item* InventoryBase::findItemInSlot(std::int32_t aContainerId, std::int32_t aSlotId) const
{
    // Scans in position order, so if two items name the same slot, the one at the lowest position
    // wins.
    for (const auto& [position, item] : mItems)
        if (item.mContainerId == aContainerId && item.mSlotId == aSlotId)
            return &item;
    return nullptr;
}

const InventoryBase::Item* InventoryBase::findItemById(std::int32_t aItemId) const
{
    for (const auto& [position, item] : mItems)
        if (item.mItemId == aItemId)
            return &item;
    return nullptr;
}

GateTravelBase::~GateTravelBase()
{
    if (mConnected)
        disconnectEvents(mEntityId);
}

void GateTravelBase::connectEvents(std::int32_t aEntityId)
{
    // Even a reconnect to the same entity removes the old pair first, so this object tracks a
    // single connection at a time.
    if (mConnected)
        disconnectEvents(mEntityId);
    // The handlers are virtual, so naming the base member still reaches a derived class's
    // override. disconnectEvents has to name the same two members.
    ConnectForEntity(aEntityId, this, &GateTravelBase::onEffectWithUserDataApplied);
    ConnectForEntity(aEntityId, this, &GateTravelBase::onEffectWithUserDataRemoved);
    mConnected = true;
    mEntityId = aEntityId;
}

void GateTravelBase::disconnectEvents(std::int32_t aEntityId)
{
    DisconnectForEntity(aEntityId, this, &GateTravelBase::onEffectWithUserDataApplied);
    DisconnectForEntity(aEntityId, this, &GateTravelBase::onEffectWithUserDataRemoved);
    // Only the tracked entity clears the state: when connected to 12, a disconnect for 7 leaves
    // the object connected to 12.
    if (aEntityId == mEntityId)
    {
        mConnected = false;
        mEntityId = 0;
    }
}

// The gameplay target's ring travel handles the effects.
void GateTravelBase::onEffectWithUserDataApplied(const Event_Effect_EffectWithUserDataApplied*, GameEntitySubject) {}

void GateTravelBase::onEffectWithUserDataRemoved(const Event_Effect_EffectWithUserDataRemoved*, GameEntitySubject) {}

bool GateTravelBase::takeRotationOverride(std::int32_t&, std::int32_t&, std::int32_t&) { return false; }

const char* PlayerFeatureSet::KindName(Kind aKind)
{
    static constexpr const char* names[] = {
#define PLAYER_FEATURE(Name, Class) #Name,
#include "entities/localplayer/PlayerFeatures.def"
    };
    // Kind::Count equals the table's size, so it and anything above it give "unknown".
    const auto index = static_cast<std::size_t>(aKind);
    return index < std::size(names) ? names[index] : "unknown";
}

template <class T>
typename PlayerFeaturePtr<T>::Type PlayerFeatureSet::makeGameplayFeature()
{
    using Ptr = typename PlayerFeaturePtr<T>::Type;
    // Only the make function is tested here. The pointer's deleter looks up the installed delete
    // function when the object dies, so that function must still be installed then; an empty
    // pointer never calls it.
    return GameplayFeature<T>::installed() ? Ptr(GameplayFeature<T>::sMake()) : Ptr();
}

std::unique_ptr<PortraitManager> PlayerFeatureSet::makePortraitManager()
{
    using Feature = GameplayFeature<PortraitManager>;
    // This pointer type has the default deleter: an installed object is deleted through
    // PortraitManager's virtual destructor, not the installed delete function, so the factory has
    // to allocate it with new.
    return Feature::installed() ? std::unique_ptr<PortraitManager>(Feature::sMake())
                                : std::make_unique<PortraitManager>();
}

std::unique_ptr<CooldownManagerBase> PlayerFeatureSet::makeCooldownManager()
{
    using Feature = GameplayFeature<CooldownManagerBase>;
    return Feature::installed() ? std::unique_ptr<CooldownManagerBase>(Feature::sMake())
                                : std::make_unique<CooldownManagerBase>();
}

std::unique_ptr<AbilitySetBase> PlayerFeatureSet::makeAbilitySet()
{
    using Feature = GameplayFeature<AbilitySetBase>;
    return Feature::installed()
               ? std::unique_ptr<AbilitySetBase>(Feature::sMake())
               : std::make_unique<AbilitySetBase>(AbilitySetBase::KindPlayer, 0, true);
}

std::unique_ptr<InventoryBase> PlayerFeatureSet::makeInventory()
{
    using Feature = GameplayFeature<InventoryBase>;
    return Feature::installed() ? std::unique_ptr<InventoryBase>(Feature::sMake()) : std::make_unique<InventoryBase>();
}

std::unique_ptr<GateTravelBase> PlayerFeatureSet::makeGateTravel()
{
    using Feature = GameplayFeature<GateTravelBase>;
    return Feature::installed() ? std::unique_ptr<GateTravelBase>(Feature::sMake())
                                : std::make_unique<GateTravelBase>();
}

template <class Ptr>
void PlayerFeatureSet::replace(Kind aKind, Ptr& aField, Ptr aObject)
{
    // aObject is already constructed here, but the field still holds the old object while the
    // observer is told.
    if (mObserver != nullptr)
        mObserver->featureCreated(aKind);
    // The field holds the new object before the old one's destructor runs.
    Ptr previous = std::exchange(aField, std::move(aObject));
    // While the old object's destructor runs, the getter already returns the new one.
    if (previous != nullptr)
    {
        previous.reset();
        if (mObserver != nullptr)
            mObserver->featureDeleted(aKind);
    }
}

template <class Ptr>
void PlayerFeatureSet::remove(Kind aKind, Ptr& aField)
{
    if (aField == nullptr)
        return;
    // Unlike in replace, the getter returns null while this destructor runs.
    aField.reset();
    if (mObserver != nullptr)
        mObserver->featureDeleted(aKind);
}

PlayerFeatureSet::~PlayerFeatureSet()
{
    using Remover = void (*)(PlayerFeatureSet&);
    static constexpr Remover removers[] = {
#define PLAYER_FEATURE(Name, Class) [](PlayerFeatureSet& aSet) { aSet.remove(Kind::Name, aSet.m##Name); },
#include "entities/localplayer/PlayerFeatures.def"
    };
    // Walking the table backwards means that an object being destroyed still finds the fields
    // listed before its own filled. Doing it here, not leaving it to the members' own destruction,
    // lets the observer hear of it.
    for (auto it = std::rbegin(removers); it != std::rend(removers); ++it)
        (*it)(*this);
}

// Callbacks registered with the old cooldown manager go with it, so listeners have to register
// again after a call.
void PlayerFeatureSet::create()
{
    // The order the proxy has always made them in; it differs from the field
    // order, which only decides the deletion order.
    replace(Kind::CooldownManager, mCooldownManager, makeCooldownManager());
    replace(Kind::MissionSet, mMissionSet, makeGameplayFeature<MissionSet>());
    replace(Kind::Inventory, mInventory, makeInventory());
    replace(Kind::DialogController, mDialogController, makeGameplayFeature<DialogController>());
    replace(Kind::TeamData, mTeamData, makeGameplayFeature<TeamData>());
    // Made while an entity is bound, the new object takes over the handlers
    // of the one it replaces.
    const bool gateConnected = mGateTravel != nullptr && mGateTravel->isConnected();
    // Read before the replacement, because the old object removes its handlers and is gone
    // afterwards. Connecting the successor only then keeps the two from being subscribed together.
    const std::int32_t gateEntityId = gateConnected ? mGateTravel->getConnectedEntityId() : 0;
    replace(Kind::GateTravel, mGateTravel, makeGateTravel());
    if (gateConnected)
        mGateTravel->connectEvents(gateEntityId);
    replace(Kind::MinigameInfo, mMinigameInfo, makeGameplayFeature<MinigameInfo>());
    replace(Kind::AbilitySet, mAbilitySet, makeAbilitySet());
    replace(Kind::Lootables, mLootables, makeGameplayFeature<Lootables>());
    replace(Kind::CoverInfo, mCoverInfo, makeGameplayFeature<UnitCover>());
    replace(Kind::MapManager, mMapManager, makeGameplayFeature<MapManager>());
    // The action set has no factory lookup; this class is made directly.
    replace(Kind::ActionSet, mActionSet, std::make_unique<ActionSet>());
    replace(Kind::Trainer, mTrainer, makeGameplayFeature<Trainer>());
    replace(Kind::RegionManager, mRegionManager, makeGameplayFeature<RegionManager>());
    replace(Kind::MailManager, mMailManager, makeGameplayFeature<MailManager>());
    replace(Kind::Crafting, mCrafting, makeGameplayFeature<ARV::Crafting>());
    replace(Kind::CombatQueue, mCombatQueue, makeGameplayFeature<CombatQueue>());
    replace(Kind::Vendor, mVendor, makeGameplayFeature<Vendor>());
    replace(Kind::PortraitManager, mPortraitManager, makePortraitManager());
}

AbilitySetBase& PlayerFeatureSet::recreateAbilitySet()
{
    // Pointers to the previous set dangle from here on. The returned reference lasts until the
    // next recreateAbilitySet or create, or the end of this holder.
    replace(Kind::AbilitySet, mAbilitySet, makeAbilitySet());
    return *mAbilitySet;
}

void PlayerFeatureSet::connectEntityEvents(std::int32_t aEntityId)
{
    // Before the first create this does nothing and the id is not kept, so a later create would
    // not connect the entity by itself.
    if (mGateTravel != nullptr)
        mGateTravel->connectEvents(aEntityId);
}

void PlayerFeatureSet::disconnectEntityEvents(std::int32_t aEntityId)
{
    // Also works after a create during the binding, since the new object was connected under the
    // same entity.
    if (mGateTravel != nullptr)
        mGateTravel->disconnectEvents(aEntityId);
}
