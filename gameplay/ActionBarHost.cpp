/*
 * Serves the action bar by looking up the local player's features or the cached item records at
 * the time of each call, so nothing about the player is kept between calls. Where the player, the
 * feature or the record is absent, the queries answer false, zero or an empty cooldown and the
 * actions do nothing. The one piece of state is the watcher list: onItemReady takes item records
 * from the event hub and hands them to whoever is on it.
 */
#include "gameplay/ActionBarHost.h"

#include "cooked/CookedFeatureRecords.h"
#include "cooked/DBInvItem.h"
#include "gameplay/Inventory.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/AbilitySet.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"

#include <algorithm>

namespace
{
    // Fetched afresh by each caller because the proxy may be absent at one call and present at the
    // next.
    CooldownManagerBase* Cooldowns()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getCooldownManager() : nullptr;
    }
}

ActionBarHost::ActionBarHost()
{
    ARVEventManager::GetInstance().Connect(this, &ActionBarHost::onItemReady);
}

ActionBarHost::~ActionBarHost()
{
    ARVEventManager::GetInstance().Disconnect(this, &ActionBarHost::onItemReady);
}

DRX::RefCountedObj<DRX::CountedBase> ActionBarHost::takeItemRecord(std::int32_t aItemTypeId)
{
    return Inventory::getItemDefinition(aItemTypeId);
}

void ActionBarHost::watchItemRecords(ItemRecordWatcher& aWatcher, bool aWatch)
{
    // Removing first makes a repeated registration harmless: the watcher still has one entry and
    // is told once per record. The pointers are borrowed, so a watcher must unregister before it
    // is destroyed.
    std::erase(mWatchers, &aWatcher);
    if (aWatch)
        mWatchers.push_back(&aWatcher);
}

void ActionBarHost::onItemReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mCategory != DBInvItem::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    // A watcher stops watching as it is told: walk a copy.
    const std::vector<ItemRecordWatcher*> watchers = mWatchers;
    // The live list is searched again before each call, because an earlier watcher may have
    // removed a later one. If A's callback unregisters B, the copy still holds B but mWatchers
    // does not, so B is skipped; only its address is compared. A watcher added during the walk
    // first hears of the next record.
    for (ItemRecordWatcher* watcher : watchers)
        if (std::find(mWatchers.begin(), mWatchers.end(), watcher) != mWatchers.end())
            watcher->onItemRecordReady(aEvent->mKey, aEvent->mElement);
}

bool ActionBarHost::getAbilityTexts(std::int32_t aAbilityId, std::wstring& aName, std::wstring& aDescription,
                                    std::wstring& aIcon) const
{
    const AbilitySet* abilities = AbilitySet::LocalPlayer();
    const Ability* ability = abilities != nullptr ? abilities->findAbility(aAbilityId) : nullptr;
    // On false the three output strings keep the caller's values.
    if (ability == nullptr)
        return false;
    aName = ability->getName();
    aDescription = ability->getDescription();
    aIcon = ability->getIcon();
    return true;
}

bool ActionBarHost::getItemTexts(std::int32_t aItemTypeId, std::wstring& aName, std::wstring& aDescription,
                                 std::wstring& aIcon) const
{
    // The counted reference keeps the record alive while its texts are copied out.
    const DRX::RefCountedObj<DBInvItem> item = LibCategoryRegistry::getElement<DBInvItem>(aItemTypeId);
    if (item.get() == nullptr)
        return false;
    aName = item->mName;
    aDescription = item->mDescription;
    aIcon = item->mIconLocation;
    return true;
}

ActionCooldown ActionBarHost::getCooldown(std::int32_t aSlot) const
{
    const CooldownManagerBase* cooldowns = Cooldowns();
    if (cooldowns == nullptr)
        return {};
    // The slot number serves as the node id under KindAction, the same key linkCooldown registers.
    const CooldownTimes times = cooldowns->getCooldown(CooldownManagerBase::KindAction, aSlot);
    return {times.mRemaining, times.mTotal};
}

void ActionBarHost::linkCooldown(std::int32_t aSlot, std::int32_t aKind, std::int32_t aId)
{
    CooldownManagerBase* cooldowns = Cooldowns();
    if (cooldowns == nullptr)
        return;
    // The slot's node is added before it is linked. For slot 3 holding id 40, this adds node 3 of
    // KindAction and links it to node 40 of aKind.
    cooldowns->addNode(aSlot, CooldownManagerBase::KindAction, true);
    cooldowns->linkNodes(CooldownManagerBase::KindAction, aSlot, aKind, aId);
}

void ActionBarHost::useAbility(std::int32_t aAbilityId, bool aOnSelf)
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    AbilitySet* abilities = AbilitySet::LocalPlayer();
    if (proxy == nullptr || abilities == nullptr)
        return;
    // The target is the bound being's; on itself, its own id.
    const auto* being = dynamic_cast<const GameBeing*>(proxy->getEntity());
    // Covers a proxy without an entity as well as one bound to something other than a GameBeing,
    // since the cast gives null for both.
    if (being == nullptr)
        return;
    // An id the player does not know ends quietly in the set's null test, and a ground-targeted
    // ability ignores the target passed here.
    abilities->useAbilityById(aAbilityId, aOnSelf ? being->getEntityId() : being->getTargetId());
}

std::int32_t ActionBarHost::countItems(std::int32_t aItemTypeId) const
{
    const Inventory* inventory = Inventory::LocalPlayer();
    return inventory != nullptr ? inventory->countItems(aItemTypeId) : 0;
}

bool ActionBarHost::getItemTypeInSlot(std::int32_t aContainerId, std::int32_t aSlotId, std::int32_t& aTypeId) const
{
    const Inventory* inventory = Inventory::LocalPlayer();
    const InventoryItem* item = inventory != nullptr ? inventory->getItemInSlot(aContainerId, aSlotId) : nullptr;
    // An absent inventory and an empty slot give the same answer, and aTypeId is left untouched.
    if (item == nullptr)
        return false;
    aTypeId = item->getTypeId();
    return true;
}

void ActionBarHost::useItem(std::int32_t aItemTypeId)
{
    Inventory* inventory = Inventory::LocalPlayer();
    // A type the player does not carry is not tested for here: whatever findItemIndex gives for it
    // passes through getItemAt into contextSensitiveUseItem, which has to handle it.
    if (inventory != nullptr)
        inventory->contextSensitiveUseItem(inventory->getItemAt(inventory->findItemIndex(aItemTypeId, 0)));
}
