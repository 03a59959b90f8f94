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
        mCallbacks.erase(aKind);
        return;
    }
    mCallbacks[aKind] = Entry{aOwner, aCallback};
}

void CooldownManagerBase::unregisterCallbacks(const void* aOwner)
{
    std::erase_if(mCallbacks, [aOwner](const auto& aEntry) { return aEntry.second.mOwner == aOwner; });
}

bool CooldownManagerBase::notifyCooldown(std::int32_t aKind, std::int32_t aId, const CooldownTimes& aTimes) const
{
    const auto found = mCallbacks.find(aKind);
    if (found == mCallbacks.end())
        return false;
    found->second.mCallback(found->second.mOwner, aId, aTimes);
    return true;
}

void Inventory::setItem(std::int32_t aPosition, const Item& aItem)
{
    if (aPosition >= 0)
        mItems[aPosition] = aItem;
}

std::int32_t Inventory::findItemIndex(std::int32_t aTypeId, std::int32_t aStart) const
{
    if (aStart < 0)
        return -1;
    for (auto it = mItems.lower_bound(aStart); it != mItems.end(); ++it)
    {
        if (it->second.mTypeId == aTypeId)
            return it->first;
    }
    return -1;
}

const Inventory::Item* Inventory::getItem(std::int32_t aPosition) const
{
    const auto found = mItems.find(aPosition);
    return found != mItems.end() ? &found->second : nullptr;
}

const Inventory::Item* Inventory::findItemInSlot(std::int32_t aContainerId, std::int32_t aSlotId) const
{
    for (const auto& [position, item] : mItems)
        if (item.mContainerId == aContainerId && item.mSlotId == aSlotId)
            return &item;
    return nullptr;
}

GateTravel::~GateTravel()
{
    if (mConnected)
        disconnectEvents(mEntityId);
}

void GateTravel::connectEvents(std::int32_t aEntityId)
{
    if (mConnected)
        disconnectEvents(mEntityId);
    ConnectForEntity(aEntityId, this, &GateTravel::onEffectWithUserDataApplied);
    ConnectForEntity(aEntityId, this, &GateTravel::onEffectWithUserDataRemoved);
    mConnected = true;
    mEntityId = aEntityId;
}

void GateTravel::disconnectEvents(std::int32_t aEntityId)
{
    DisconnectForEntity(aEntityId, this, &GateTravel::onEffectWithUserDataApplied);
    DisconnectForEntity(aEntityId, this, &GateTravel::onEffectWithUserDataRemoved);
    if (aEntityId == mEntityId)
    {
        mConnected = false;
        mEntityId = 0;
    }
}

// The gate-travel effects are the travel feature's; until it exists the
// events are heard and dropped.
void GateTravel::onEffectWithUserDataApplied(const Event_Effect_EffectWithUserDataApplied*, GameEntitySubject) {}

void GateTravel::onEffectWithUserDataRemoved(const Event_Effect_EffectWithUserDataRemoved*, GameEntitySubject) {}

void AbilitySetBase::requestAbility(std::int32_t aAbilityId)
{
    if (aAbilityId <= 0 || std::find(mRequested.begin(), mRequested.end(), aAbilityId) != mRequested.end())
        return;
    mRequested.push_back(aAbilityId);
}

const char* PlayerFeatureSet::KindName(Kind aKind)
{
    static constexpr const char* names[] = {
#define PLAYER_FEATURE(Name, Class) #Name,
#include "entities/localplayer/PlayerFeatures.def"
    };
    const auto index = static_cast<std::size_t>(aKind);
    return index < std::size(names) ? names[index] : "unknown";
}

template <class T>
typename PlayerFeaturePtr<T>::Type PlayerFeatureSet::makeGameplayFeature()
{
    using Ptr = typename PlayerFeaturePtr<T>::Type;
    return GameplayFeature<T>::installed() ? Ptr(GameplayFeature<T>::sMake()) : Ptr();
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

template <class Ptr>
void PlayerFeatureSet::replace(Kind aKind, Ptr& aField, Ptr aObject)
{
    if (mObserver != nullptr)
        mObserver->featureCreated(aKind);
    // The field holds the new object before the old one's destructor runs.
    Ptr previous = std::exchange(aField, std::move(aObject));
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
    for (auto it = std::rbegin(removers); it != std::rend(removers); ++it)
        (*it)(*this);
}

void PlayerFeatureSet::create()
{
    // The order the proxy has always made them in; it differs from the field
    // order, which only decides the deletion order.
    replace(Kind::CooldownManager, mCooldownManager, makeCooldownManager());
    replace(Kind::MissionSet, mMissionSet, std::make_unique<MissionSet>());
    replace(Kind::Inventory, mInventory, std::make_unique<Inventory>());
    replace(Kind::DialogController, mDialogController, std::make_unique<DialogController>());
    replace(Kind::TeamData, mTeamData, makeGameplayFeature<TeamData>());
    // Made while an entity is bound, the new object takes over the handlers
    // of the one it replaces.
    const bool gateConnected = mGateTravel != nullptr && mGateTravel->isConnected();
    const std::int32_t gateEntityId = gateConnected ? mGateTravel->getConnectedEntityId() : 0;
    replace(Kind::GateTravel, mGateTravel, std::make_unique<GateTravel>());
    if (gateConnected)
        mGateTravel->connectEvents(gateEntityId);
    replace(Kind::MinigameInfo, mMinigameInfo, std::make_unique<MinigameInfo>());
    replace(Kind::AbilitySet, mAbilitySet, makeAbilitySet());
    replace(Kind::Lootables, mLootables, std::make_unique<Lootables>());
    replace(Kind::CoverInfo, mCoverInfo, makeGameplayFeature<UnitCover>());
    replace(Kind::MapManager, mMapManager, makeGameplayFeature<MapManager>());
    replace(Kind::ActionSet, mActionSet, std::make_unique<ActionSet>());
    replace(Kind::Trainer, mTrainer, makeGameplayFeature<Trainer>());
    replace(Kind::RegionManager, mRegionManager, makeGameplayFeature<RegionManager>());
    replace(Kind::MailManager, mMailManager, std::make_unique<MailManager>());
    replace(Kind::Crafting, mCrafting, std::make_unique<ARV::Crafting>());
    replace(Kind::CombatQueue, mCombatQueue, makeGameplayFeature<CombatQueue>());
    replace(Kind::Vendor, mVendor, std::make_unique<Vendor>());
    replace(Kind::PortraitManager, mPortraitManager, std::make_unique<PortraitManager>());
}

AbilitySetBase& PlayerFeatureSet::recreateAbilitySet()
{
    replace(Kind::AbilitySet, mAbilitySet, makeAbilitySet());
    return *mAbilitySet;
}

void PlayerFeatureSet::connectEntityEvents(std::int32_t aEntityId)
{
    if (mGateTravel != nullptr)
        mGateTravel->connectEvents(aEntityId);
}

void PlayerFeatureSet::disconnectEntityEvents(std::int32_t aEntityId)
{
    if (mGateTravel != nullptr)
        mGateTravel->disconnectEvents(aEntityId);
}
