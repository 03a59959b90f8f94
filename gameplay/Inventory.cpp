/*
 * Mirrors the player's bags, items, cash and active slots from server messages and tells the UI
 * what changed. The constructor connects the handlers to the hub. Update, remove and container
 * messages change the owning lists mItems and mContainers together with the id maps, slot maps and
 * filtered list, which hold plain pointers into them, so an item has to leave those before it is
 * destroyed. Names, icons and monikers come from cooked records that are requested when an item or
 * container first appears and attached when the cache announces them. Until then the getters
 * answer with placeholders. UI events carry ids and amounts, not pointers, so a listener looks the
 * item up again.
 */
#include "gameplay/Inventory.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/DBInvItem.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UIInventoryEvents.h"
#include "events/UIModuleEvents.h"
#include "gameplay/AbilitySet.h"
#include "gameplay/MailManager.h"
#include "gameplay/MessageRecords.h"
#include "gameplay/Vendor.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>
#include <limits>

namespace
{
    // The use event of an item type's event set.
    constexpr std::uint32_t UseEventId = 5;
    // Far above any bag or update the server sends; a larger list is cut so
    // that a broken message cannot exhaust the client.
    constexpr std::size_t MaxRecordsPerMessage = 4096;
    constexpr std::size_t MaxAmmoTypes = 64;

    // Takes the event by value and puts a copy on the heap, because QueueOwned takes ownership
    // through a unique_ptr. The caller can therefore pass a temporary.
    template <class E>
    void QueueUi(E aEvent)
    {
        QueueOwned(std::make_unique<E>(aEvent));
    }

    // Takes the container first, like the other methods here, while the event's fields start with
    // the slot. The swapped order in the initializer is intended; both are 32-bit integers, so the
    // compiler would not catch a mix-up.
    void QueueSlot(std::int32_t aContainerId, std::int32_t aSlotId)
    {
        QueueUi(Event_UI_InventoryUpdateSlot{aSlotId, aContainerId});
    }

    // The records of a list property that are trees, at most the limit.
}

namespace ItemTexts
{
    // The text has to be a static object: the item and container getters return references to it
    // while no record is attached.
    const std::wstring& Unknown()
    {
        static const std::wstring text = L"Unknown";
        return text;
    }
    const std::wstring& MissingIcon()
    {
        static const std::wstring text = L"set:CoreWidgets image:IconMissing";
        return text;
    }
}

std::int32_t itemTypeAllowedContainerCount(const DBInvItem* aRecord)
{
    return aRecord != nullptr ? static_cast<std::int32_t>(aRecord->mContainers.size()) : 0;
}

// Gives 0 for a missing record or an index out of range. With two containers, indexes 0 and 1 are
// read while -1 and 2 give 0. The negative test has to come before the cast to size_t, which would
// turn -1 into a huge index.
std::int32_t itemTypeAllowedContainer(const DBInvItem* aRecord, std::int32_t aIndex)
{
    if (aRecord == nullptr || aIndex < 0 || aIndex >= itemTypeAllowedContainerCount(aRecord))
        return 0;
    return aRecord->mContainers[static_cast<std::size_t>(aIndex)];
}

// Looks only for the use event's id, not at the ability it names. A type whose use event has
// ability 0 counts as usable here, though registerUseAbilities registers nothing for it.
bool isUsableItemType(const DBInvItem* aRecord)
{
    return aRecord != nullptr && std::any_of(aRecord->mItemEvents.begin(), aRecord->mItemEvents.end(),
                                             [](const auto& aEvent) { return aEvent.first == UseEventId; });
}

bool itemTypeHasMoniker(const DBInvItem* aRecord, std::int32_t aMonikerId)
{
    return aRecord != nullptr &&
           std::find(aRecord->mMonikers.begin(), aRecord->mMonikers.end(), aMonikerId) != aRecord->mMonikers.end();
}

InventoryItem::InventoryItem() = default;
InventoryItem::~InventoryItem() = default;

void InventoryItem::setType(const DRX::RefCountedObj<DBInvItem>& aType)
{
    mType = aType;
    // The set stays; its abilities are asked for again.
    if (mAbilities != nullptr)
        mAbilities->refresh();
}

// Needs the type record, since the use events are read from it; without one it does nothing. The
// ability set is made at the first use event that names an ability and shared by the later ones,
// so an item without such an event never gets a set.
void InventoryItem::registerUseAbilities(CooldownManagerBase* aCooldowns)
{
    if (mType.get() == nullptr)
        return;
    for (const auto& [eventId, abilityId] : mType->mItemEvents)
    {
        if (eventId != UseEventId || abilityId == 0)
            continue;
        const auto ability = static_cast<std::int32_t>(abilityId);
        // The item's set registers its abilities' nodes, so the item's node
        // draws from an ability node that announces its changes.
        if (mAbilities == nullptr)
            mAbilities = std::make_unique<AbilitySet>(AbilitySetBase::KindItem, mItemId, true, aCooldowns);
        mAbilities->requestAbility(ability);
        if (aCooldowns != nullptr)
        {
            // The cooldown node is keyed by the item's type, not its own id, so two stacks of one
            // type share one cooldown. getCooldown asks with the same key.
            aCooldowns->addNode(mTypeId, CooldownManagerBase::KindItem, true);
            aCooldowns->linkNodes(CooldownManagerBase::KindItem, mTypeId, CooldownManagerBase::KindAbility, ability);
        }
    }
}

const std::wstring& InventoryItem::getName() const { return mType.get() ? mType->mName : ItemTexts::Unknown(); }
const std::wstring& InventoryItem::getDescription() const
{
    return mType.get() ? mType->mDescription : ItemTexts::Unknown();
}
const std::wstring& InventoryItem::getIcon() const
{
    return mType.get() ? mType->mIconLocation : ItemTexts::MissingIcon();
}
std::int32_t InventoryItem::getQuality() const { return mType.get() ? mType->mQualityId : 0; }
std::int32_t InventoryItem::getTechComp() const { return mType.get() ? mType->mTechComp : 0; }
std::int32_t InventoryItem::getAllowedContainerCount() const { return itemTypeAllowedContainerCount(mType.get()); }
std::int32_t InventoryItem::getAllowedContainer(std::int32_t aIndex) const
{
    return itemTypeAllowedContainer(mType.get(), aIndex);
}
bool InventoryItem::hasMoniker(std::int32_t aMonikerId) const { return itemTypeHasMoniker(mType.get(), aMonikerId); }
// Returns a reference, so the empty list has to be static. A list taken from the record is good
// only while that record stays alive; callers should not keep the reference across a setType.
const std::vector<std::int32_t>& InventoryItem::getDisciplines() const
{
    static const std::vector<std::int32_t> none;
    return mType.get() ? mType->mDisciplines : none;
}
bool InventoryItem::isUsable() const { return isUsableItemType(mType.get()); }

// Without a cooldown manager the result is a default-constructed CooldownTimes.
CooldownTimes InventoryItem::getCooldown(const CooldownManagerBase* aCooldowns) const
{
    return aCooldowns != nullptr ? aCooldowns->getCooldown(CooldownManagerBase::KindItem, mTypeId) : CooldownTimes{};
}

InventoryContainer::~InventoryContainer() { mItemsBySlot.clear(); }

// Before the record is in, the id is the key kept in mTypeKey. setType clears that key, so from
// then on the id has to come from the record.
std::int32_t InventoryContainer::getId() const { return mType.get() ? mType->mId : mTypeKey; }
const std::wstring& InventoryContainer::getName() const { return mType.get() ? mType->mName : ItemTexts::Unknown(); }
// False also while the container's record is not in yet, so until then its items are treated as
// lying in an ordinary bag.
bool InventoryContainer::isEquipped() const { return mType.get() != nullptr && mType->mEquipped; }

void InventoryContainer::setType(const DRX::RefCountedObj<DBInvContainer>& aType)
{
    mType = aType;
    mTypeKey = 0;
}

InventoryItem* InventoryContainer::getItem(std::int32_t aSlotId) const
{
    const auto found = mItemsBySlot.find(aSlotId);
    return found != mItemsBySlot.end() ? found->second : nullptr;
}

Inventory::Inventory(DRX::EventSignal& aHub) : mHub(aHub)
{
    mHub.Connect(this, &Inventory::onUpdateItem);
    mHub.Connect(this, &Inventory::onRemoveItem);
    mHub.Connect(this, &Inventory::onContainerInfo);
    mHub.Connect(this, &Inventory::onActiveSlotUpdate);
    mHub.Connect(this, &Inventory::onCashChanged);
    mHub.Connect(this, &Inventory::onVaultOpen);
    mHub.Connect(this, &Inventory::onStoreClose);
    mHub.Connect(this, &Inventory::onItemTypeReady);
    mHub.Connect(this, &Inventory::onContainerTypeReady);
    mHub.Connect(this, &Inventory::onUiInitialized);
}

// Each Connect of the constructor has its Disconnect here; a handler added to one has to be added
// to the other, or the hub would keep calling a destroyed object. The handlers go before clear()
// so that no message can arrive for a half-emptied inventory.
Inventory::~Inventory()
{
    mHub.Disconnect(this, &Inventory::onUpdateItem);
    mHub.Disconnect(this, &Inventory::onRemoveItem);
    mHub.Disconnect(this, &Inventory::onContainerInfo);
    mHub.Disconnect(this, &Inventory::onActiveSlotUpdate);
    mHub.Disconnect(this, &Inventory::onCashChanged);
    mHub.Disconnect(this, &Inventory::onVaultOpen);
    mHub.Disconnect(this, &Inventory::onStoreClose);
    mHub.Disconnect(this, &Inventory::onItemTypeReady);
    mHub.Disconnect(this, &Inventory::onContainerTypeReady);
    mHub.Disconnect(this, &Inventory::onUiInitialized);
    clear();
}

// Null without a proxy player, and also when the proxy's inventory feature is not of this class,
// because the dynamic_cast then fails.
Inventory* Inventory::LocalPlayer()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? dynamic_cast<Inventory*>(proxy->getFeatures().getInventory()) : nullptr;
}

// From this call on the given peers replace those of the proxy player, even when they are null: a
// null manager means none, not a fallback to the proxy. The inventory does not own them, and they
// have to stay alive as long as messages can still reach it.
void Inventory::setPeers(Vendor* aVendor, MailManager* aMail, CooldownManagerBase* aCooldowns)
{
    mHasPeers = true;
    mVendor = aVendor;
    mMail = aMail;
    mCooldowns = aCooldowns;
}

CooldownManagerBase* Inventory::cooldowns() const
{
    if (mHasPeers)
        return mCooldowns;
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? proxy->getFeatures().getCooldownManager() : nullptr;
}

// Drops the contents but keeps the event connections, so the inventory can be filled again by
// later messages. The pointer lists and maps are emptied before the lists that own the objects. No
// UI event is queued.
void Inventory::clear()
{
    mFilterMoniker = 0;
    mCash = 0;
    mFilteredItems.clear();
    // The slot maps point at the items: empty them before the items go.
    for (auto& container : mContainers)
        container->mItemsBySlot.clear();
    mItemsById.clear();
    mItems.clear();
    mContainersById.clear();
    mContainers.clear();
}

InventoryContainer* Inventory::getContainer(std::int32_t aContainerId) const
{
    const auto found = mContainersById.find(aContainerId);
    return found != mContainersById.end() ? found->second : nullptr;
}

InventoryItem* Inventory::findItem(std::int32_t aItemId) const
{
    const auto found = mItemsById.find(aItemId);
    return found != mItemsById.end() ? found->second : nullptr;
}

InventoryItem* Inventory::getItemInSlot(std::int32_t aContainerId, std::int32_t aSlotId) const
{
    const InventoryContainer* container = getContainer(aContainerId);
    return container != nullptr ? container->getItem(aSlotId) : nullptr;
}

// Null when the container is unknown or its active slot holds nothing.
const InventoryBase::Item* Inventory::findActiveItem(std::int32_t aContainerId) const
{
    const InventoryContainer* container = getContainer(aContainerId);
    return container != nullptr ? container->getItem(container->mActiveSlot) : nullptr;
}

// An unknown container also counts as empty, so a true result does not prove that the slot exists.
bool Inventory::isSlotEmpty(std::int32_t aContainerId, std::int32_t aSlotId) const
{
    return getItemInSlot(aContainerId, aSlotId) == nullptr;
}

// Slots count from 1, which leaves 0 free to mean no slot: the container is unknown, has no slots
// or is full. With 4 slots and items in 1, 2 and 4 the result is 3.
std::int32_t Inventory::firstFreeSlot(std::int32_t aContainerId) const
{
    const InventoryContainer* container = getContainer(aContainerId);
    if (container == nullptr)
        return 0;
    for (std::int32_t slot = 1; slot <= container->mNumberOfSlots; ++slot)
        if (container->getItem(slot) == nullptr)
            return slot;
    return 0;
}

InventoryItem* Inventory::getItemAt(std::int32_t aPosition) const
{
    if (aPosition < 0 || aPosition >= getItemCount())
        return nullptr;
    return mItems[static_cast<std::size_t>(aPosition)].get();
}

// Returns a position in mItems, so a caller can find the next stack of the type by starting again
// at the result plus one. A negative start is taken as 0, and -1 means none is left. Positions
// shift when an item is removed, so they should not be kept across messages.
std::int32_t Inventory::findItemIndex(std::int32_t aTypeId, std::int32_t aStart) const
{
    for (std::int32_t position = std::max(aStart, 0); position < getItemCount(); ++position)
        if (mItems[static_cast<std::size_t>(position)]->getTypeId() == aTypeId)
            return position;
    return -1;
}

// Adds up in 64 bits so that the sum itself cannot overflow. Two stacks of 2,000,000,000 make
// 4,000,000,000, which is returned as 2,147,483,647.
std::int32_t Inventory::countItems(std::int32_t aTypeId) const
{
    std::int64_t total = 0;
    for (const auto& item : mItems)
        if (item->getTypeId() == aTypeId)
            total += item->mStackSize;
    // Stack sizes are the server's; a sum past the 32-bit range is clamped.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The first exact match in list order, case included. Items whose record is not in yet are all
// named by the placeholder, so a search for that text finds the first of them.
InventoryItem* Inventory::findItemByName(const std::wstring& aName) const
{
    for (const auto& item : mItems)
        if (item->getName() == aName)
            return item.get();
    return nullptr;
}

InventoryItem* Inventory::getFilteredItemAt(std::int32_t aPosition) const
{
    if (aPosition < 0 || aPosition >= getFilteredItemCount())
        return nullptr;
    return mFilteredItems[static_cast<std::size_t>(aPosition)];
}

// Searches by place instead of by item and returns the position that getFilteredItemAt takes, or
// -1 when no filtered item lies there.
std::int32_t Inventory::findFilteredItemIndex(std::int32_t aContainerId, std::int32_t aSlotId) const
{
    for (std::size_t position = 0; position < mFilteredItems.size(); ++position)
        if (mFilteredItems[position]->mContainerId == aContainerId && mFilteredItems[position]->mSlotId == aSlotId)
            return static_cast<std::int32_t>(position);
    return -1;
}

// Null means the record is not loaded yet; the call has then asked for it, and the caller has to
// try again later.
DRX::RefCountedObj<DBInvItem> Inventory::getItemDefinition(std::int32_t aTypeId)
{
    DRX::RefCountedObj<DBInvItem> record = LibCategoryRegistry::getElement<DBInvItem>(aTypeId);
    if (record.get() == nullptr)
        LibCategoryRegistry::requestElement<DBInvItem>(aTypeId);
    return record;
}

// False for an unknown container, so the filter keeps items whose container has not been announced
// yet.
bool Inventory::isEquippedContainer(std::int32_t aContainerId) const
{
    const InventoryContainer* container = getContainer(aContainerId);
    return container != nullptr && container->isEquipped();
}

// Builds the filtered list anew in the order of mItems, leaving out what the player has equipped.
// An item without its record has no monikers and so does not match. While the filter is set,
// onUpdateItem and onRemoveItem keep the list up to date.
void Inventory::setFilterMoniker(std::int32_t aMonikerId)
{
    mFilteredItems.clear();
    mFilterMoniker = aMonikerId;
    for (const auto& item : mItems)
        if (item->hasMoniker(aMonikerId) && !isEquippedContainer(item->mContainerId))
            mFilteredItems.push_back(item.get());
}

void Inventory::clearFilterMoniker()
{
    mFilterMoniker = 0;
    mFilteredItems.clear();
}

// Handles each record as a change to a known item or as a new item, decided by its id alone. The
// slot maps, the filtered list and the UI are brought in line per record, so a later record of the
// same message sees the result of the earlier ones.
void Inventory::onUpdateItem(Event_NetIn_onUpdateItem* aEvent, void*)
{
    DRX::TypedPropertyList updates;
    aEvent->getProperty("ItemUpdates", updates);
    MessageRecords::ForEachTree(updates, MaxRecordsPerMessage, [this](const DRX::TypedPropertyTree& aRecord) {
        std::int32_t id = 0, dbid = 0, stackSize = 0, durability = 0, slotId = 0, containerId = 0, ammo = 0;
        unsigned char bound = 0;
        DRX::TypedPropertyList ammoList;
        aRecord.getProperty("id", id);
        aRecord.getProperty("dbid", dbid);
        aRecord.getProperty("stackSize", stackSize);
        aRecord.getProperty("durability", durability);
        aRecord.getProperty("slotID", slotId);
        aRecord.getProperty("containerID", containerId);
        aRecord.getProperty("isBound", bound);
        aRecord.getProperty("curAmmoType", ammo);
        aRecord.getProperty("ammoTypes", ammoList);
        // Shared by both branches so that a new and a changed item take the same fields. The item
        // id and type are not among them; they are set once, when the item is created.
        auto apply = [&](InventoryItem& aItem) {
            aItem.mStackSize = stackSize;
            aItem.mIsBound = bound != 0;
            aItem.mDurability = durability;
            aItem.mContainerId = containerId;
            aItem.mSlotId = slotId;
            aItem.mAmmoTypes = MessageRecords::ReadIds(ammoList, MaxAmmoTypes);
            aItem.mCurrentAmmoType = ammo;
        };
        if (InventoryItem* item = findItem(id))
        {
            // The old place has to be read before apply overwrites it: it is needed to free the
            // old slot and to tell the UI about it.
            const std::int32_t oldContainer = item->mContainerId;
            const std::int32_t oldSlot = item->mSlotId;
            if (InventoryContainer* container = getContainer(oldContainer))
            {
                const auto entry = container->mItemsBySlot.find(oldSlot);
                // Frees the slot only if it still points to this item. When A in slot 1 and B in
                // slot 2 trade places, A's record comes first and puts A into slot 2. B's record
                // then finds A there and has to leave it; erasing without the test would lose A
                // from the map.
                if (entry != container->mItemsBySlot.end() && entry->second == item)
                    container->mItemsBySlot.erase(entry);
            }
            apply(*item);
            if (InventoryContainer* container = getContainer(containerId))
                container->mItemsBySlot[slotId] = item;
            if (mFilterMoniker != 0 && item->hasMoniker(mFilterMoniker))
            {
                // Erasing first keeps the item from being listed twice. It also moves the item to
                // the end of the filtered list, so filtered positions can change with any update.
                // An item moved into an equipped container is not put back.
                std::erase(mFilteredItems, item);
                if (!isEquippedContainer(containerId))
                    mFilteredItems.push_back(item);
            }
            // Announces the slot the item left; the call after the branches announces the slot it
            // is in now. For an item that did not move, both events name the same slot.
            QueueSlot(oldContainer, oldSlot);
        }
        else
        {
            auto created = std::make_unique<InventoryItem>();
            created->mItemId = id;
            created->mTypeId = dbid;
            apply(*created);
            // The item is usable in the lists at once but shows placeholder texts until
            // onItemTypeReady attaches this record.
            LibCategoryRegistry::requestElement<DBInvItem>(dbid);
            // The plain pointer is taken before the move into mItems. It stays good when the
            // vector grows, because the vector moves only the unique_ptrs and not the items.
            InventoryItem* added = created.get();
            mItems.push_back(std::move(created));
            mItemsById[id] = added;
            if (InventoryContainer* container = getContainer(containerId))
                container->mItemsBySlot[slotId] = added;
            if (mFilterMoniker != 0 && added->hasMoniker(mFilterMoniker) && !isEquippedContainer(containerId))
                mFilteredItems.push_back(added);
        }
        QueueSlot(containerId, slotId);
    });
}

// Takes each item out of every map and list before destroying it, and tells the vendor and mail
// while the pointer is still good. An unknown id is skipped, and so is the second of two equal ids
// in one message, since the first has already left mItemsById.
void Inventory::onRemoveItem(Event_NetIn_onRemoveItem* aEvent, void*)
{
    DRX::TypedPropertyList list;
    aEvent->getProperty("ItemIdList", list);
    for (const std::int32_t id : MessageRecords::ReadIds(list, MaxRecordsPerMessage))
    {
        const auto found = mItemsById.find(id);
        if (found == mItemsById.end())
            continue;
        InventoryItem* item = found->second;
        // Copied now because the slot event at the end is queued after the item is gone.
        const std::int32_t containerId = item->mContainerId;
        const std::int32_t slotId = item->mSlotId;
        mItemsById.erase(found);
        if (InventoryContainer* container = getContainer(containerId))
        {
            const auto entry = container->mItemsBySlot.find(slotId);
            if (entry != container->mItemsBySlot.end() && entry->second == item)
                container->mItemsBySlot.erase(entry);
        }
        std::erase(mFilteredItems, item);
        // The result is used without a test: onUpdateItem enters each item into mItems and
        // mItemsById together, so an item found by id has an owner here.
        const auto owned = std::find_if(mItems.begin(), mItems.end(), [item](const auto& aOwned) { return aOwned.get() == item; });
        // Moving the owner out lets the list entry go while the item lives on, so the vendor and
        // mail calls below already see an inventory without it.
        std::unique_ptr<InventoryItem> doomed = std::move(*owned);
        mItems.erase(owned);
        Vendor* vendor = mVendor;
        MailManager* mail = mMail;
        if (!mHasPeers)
        {
            GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            vendor = proxy != nullptr ? proxy->getFeatures().getVendor() : nullptr;
            mail = proxy != nullptr ? proxy->getFeatures().getMailManager() : nullptr;
        }
        if (vendor != nullptr)
            vendor->onInventoryItemRemoved(item);
        // Compares addresses, so it has to run before the item is destroyed. An attachment that is
        // some other item stays.
        if (mail != nullptr && mail->getAttachmentItem() == item)
            mail->clearAttachment();
        doomed.reset();
        QueueSlot(containerId, slotId);
    }
}

// Does not look for an existing container, so callers have to try getContainer first; a second one
// with the same id would take over the map entry. The returned reference stays good when
// mContainers grows, as the container itself lives on the heap.
InventoryContainer& Inventory::addContainer(std::int32_t aId)
{
    auto created = std::make_unique<InventoryContainer>(aId);
    InventoryContainer& container = *created;
    mContainers.push_back(std::move(created));
    mContainersById[aId] = &container;
    LibCategoryRegistry::requestElement<DBInvContainer>(aId);
    return container;
}

// The first record for a bag creates it, later ones only change its size: a bag sent with 20 slots
// and then with 30 stays the same object and keeps its items.
void Inventory::onContainerInfo(Event_NetIn_onContainerInfo* aEvent, void*)
{
    DRX::TypedPropertyList bags;
    aEvent->getProperty("BagInfo", bags);
    MessageRecords::ForEachTree(bags, MaxRecordsPerMessage, [this](const DRX::TypedPropertyTree& aRecord) {
        std::int32_t bagId = 0, slots = 0;
        aRecord.getProperty("BagId", bagId);
        aRecord.getProperty("NumberOfSlots", slots);
        InventoryContainer* container = getContainer(bagId);
        if (container == nullptr)
            container = &addContainer(bagId);
        container->mNumberOfSlots = slots;
        QueueUi(Event_UI_InventoryUpdateContainerSize{bagId});
    });
}

void Inventory::onActiveSlotUpdate(Event_NetIn_onActiveSlotUpdate* aEvent, void*)
{
    std::int32_t bagId = 0, slotId = 0;
    aEvent->getProperty("BagId", bagId);
    aEvent->getProperty("SlotId", slotId);
    InventoryContainer* container = getContainer(bagId);
    // The active slot may arrive before the bag's size. The container is then created here, and
    // onContainerInfo later finds it and fills in the number of slots.
    if (container == nullptr)
        container = &addContainer(bagId);
    container->mActiveSlot = slotId;
    QueueUi(Event_UI_InventoryUpdateContainerActiveSlot{bagId});
}

void Inventory::onCashChanged(Event_NetIn_CashChanged* aEvent, void*)
{
    aEvent->getProperty("cash", mCash);
    QueueUi(Event_UI_InventoryUpdateCash{mCash});
}

void Inventory::onVaultOpen(Event_NetIn_onVaultOpen*, void*)
{
    mVaultOpen = true;
}

void Inventory::onStoreClose(Event_NetIn_onStoreClose*, void*)
{
    mVaultOpen = false;
}

// Attaches the record to the containers still waiting for it. Events of another category or
// without a record are ignored; the null test has to come before the loop reads the record's id.
void Inventory::onContainerTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvContainer>* aEvent, void*)
{
    if (aEvent->mCategory != DBInvContainer::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    for (auto& container : mContainers)
        if (container->getTypeKey() != 0 && container->getTypeKey() == aEvent->mElement->mId)
            container->setType(aEvent->mElement);
}

// Goes through all items without stopping at the first match, because several stacks can share one
// type and each needs the record.
void Inventory::onItemTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void*)
{
    if (aEvent->mCategory != DBInvItem::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    for (auto& item : mItems)
    {
        if (item->getTypeKey() == 0 || item->getTypeKey() != aEvent->mElement->mId)
            continue;
        // The record has to be attached first, because registerUseAbilities reads the use events
        // from it and returns at once without it.
        item->setType(aEvent->mElement);
        QueueSlot(item->mContainerId, item->mSlotId);
        item->registerUseAbilities(cooldowns());
    }
}

// Sends the whole state again, since the inventory may have been filled before the UI was ready.
// Container sizes and active slots go first, then the slots of the items, then the cash. Nothing
// in the inventory changes, so repeating it does no harm to the data.
void Inventory::onUiInitialized(const Event_UI_Initialized*, void*)
{
    for (const auto& container : mContainers)
    {
        QueueUi(Event_UI_InventoryUpdateContainerSize{container->getId()});
        QueueUi(Event_UI_InventoryUpdateContainerActiveSlot{container->getId()});
    }
    for (const auto& item : mItems)
        QueueSlot(item->mContainerId, item->mSlotId);
    QueueUi(Event_UI_InventoryUpdateCash{mCash});
}
