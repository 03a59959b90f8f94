// Inventory: the client's copy of the local player's containers (bags), the
// items in them and the player's cash. The server owns the inventory: the
// handlers apply its updates and queue the Event_UI_Inventory* events the
// windows redraw from; the requests (move, use, delete, ammunition, active
// slot, and the equip, unequip and context-use rules over them) only queue
// Event_NetOut_* events, and the model follows the server's answer.
//
// The inventory owns its containers and items; the filtered list, the slot
// maps and the vendor's and mail's entries only point at items. Before an
// item is destroyed the vendor and the mail manager of the local player hear
// of it. Made by the local player's feature set (the start-up installs the
// factory). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/DBInvItem.h"
#include "entities/localplayer/PlayerFeatures.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class AbilitySet;
class MailManager;
class Vendor;
class Event_NetIn_onUpdateItem;
class Event_NetIn_onRemoveItem;
class Event_NetIn_onContainerInfo;
class Event_NetIn_onActiveSlotUpdate;
class Event_NetIn_CashChanged;
class Event_NetIn_onVaultOpen;
class Event_NetIn_onStoreClose;
struct Event_UI_Initialized;
template <class K, class T>
struct Event_Cache_ElementReady;

namespace ItemTexts
{
    // What a record that has not arrived shows.
    const std::wstring& Unknown();
    const std::wstring& MissingIcon();
}

// Facts of a bare item record that the vendor's goods ask for too.
std::int32_t itemTypeAllowedContainerCount(const DBInvItem* aRecord);
std::int32_t itemTypeAllowedContainer(const DBInvItem* aRecord, std::int32_t aIndex);
bool isUsableItemType(const DBInvItem* aRecord);
bool itemTypeHasMoniker(const DBInvItem* aRecord, std::int32_t aMonikerId);

// One item instance. mTypeId is the server's "dbid", which is also the id of
// its type record once that has arrived; mItemId is its "id".
class InventoryItem : public InventoryBase::Item
{
public:
    InventoryItem();
    ~InventoryItem();
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    // The type id while the record has not arrived; 0 afterwards.
    std::int32_t getTypeKey() const { return mType.get() != nullptr ? 0 : mTypeId; }
    std::int32_t getTypeId() const { return mTypeId; }
    const DBInvItem* getType() const { return mType.get(); }
    const DRX::RefCountedObj<DBInvItem>& getTypeRecord() const { return mType; }
    // Stores the record and drops the ability set of an earlier one.
    void setType(const DRX::RefCountedObj<DBInvItem>& aType);
    // One set of kind 3 (owner the item id) for the type's use abilities,
    // with the type's cooldown node drawing from each ability's node.
    void registerUseAbilities(CooldownManagerBase* aCooldowns);
    const AbilitySet* getAbilities() const { return mAbilities.get(); }

    const std::wstring& getName() const;
    const std::wstring& getDescription() const;
    const std::wstring& getIcon() const;
    std::int32_t getQuality() const;
    std::int32_t getTechComp() const;
    std::int32_t getAllowedContainerCount() const;
    std::int32_t getAllowedContainer(std::int32_t aIndex) const;
    bool hasMoniker(std::int32_t aMonikerId) const;
    const std::vector<std::int32_t>& getDisciplines() const;
    bool isUsable() const;
    // The type's shared cooldown on aCooldowns; zero without the node.
    CooldownTimes getCooldown(const CooldownManagerBase* aCooldowns) const;

    std::int32_t mStackSize = 0;
    bool mIsBound = false;
    std::int32_t mDurability = 0;
    std::vector<std::int32_t> mAmmoTypes;
    std::int32_t mCurrentAmmoType = 0;

private:
    DRX::RefCountedObj<DBInvItem> mType;
    std::unique_ptr<AbilitySet> mAbilities;
};

class InventoryContainer
{
public:
    explicit InventoryContainer(std::int32_t aId) : mTypeKey(aId) {}
    ~InventoryContainer();
    InventoryContainer(const InventoryContainer&) = delete;
    InventoryContainer& operator=(const InventoryContainer&) = delete;

    std::int32_t getId() const;
    std::int32_t getTypeKey() const { return mTypeKey; }
    const std::wstring& getName() const;
    bool isEquipped() const;
    void setType(const DRX::RefCountedObj<DBInvContainer>& aType);
    InventoryItem* getItem(std::int32_t aSlotId) const;

    std::int32_t mNumberOfSlots = 1;
    std::int32_t mActiveSlot = 1;
    std::map<std::int32_t, InventoryItem*> mItemsBySlot;

private:
    std::int32_t mTypeKey;
    DRX::RefCountedObj<DBInvContainer> mType;
};

class Inventory final : public InventoryBase
{
public:
    explicit Inventory(DRX::EventSignal& aHub);
    ~Inventory() override;
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    // The local player's inventory, or null.
    static Inventory* LocalPlayer();

    // Who hears of an item before it goes (tests); null: the local player's.
    void setPeers(Vendor* aVendor, MailManager* aMail, CooldownManagerBase* aCooldowns);

    InventoryContainer* getContainer(std::int32_t aContainerId) const;
    InventoryItem* findItem(std::int32_t aItemId) const;
    InventoryItem* getItemInSlot(std::int32_t aContainerId, std::int32_t aSlotId) const;
    bool isSlotEmpty(std::int32_t aContainerId, std::int32_t aSlotId) const;
    std::int32_t firstFreeSlot(std::int32_t aContainerId) const;
    InventoryItem* getItemAt(std::int32_t aPosition) const;
    std::int32_t findItemIndex(std::int32_t aTypeId, std::int32_t aStart) const override;
    std::int32_t countItems(std::int32_t aTypeId) const;
    InventoryItem* findItemByName(const std::wstring& aName) const;
    InventoryItem* getFilteredItemAt(std::int32_t aPosition) const;
    std::int32_t findFilteredItemIndex(std::int32_t aContainerId, std::int32_t aSlotId) const;
    std::int32_t getFilteredItemCount() const { return static_cast<std::int32_t>(mFilteredItems.size()); }
    std::int32_t getItemCount() const { return static_cast<std::int32_t>(mItems.size()); }
    std::int32_t getCash() const { return mCash; }
    // The vault opens with the server's vault-open notice and closes as a
    // store does, with the server's store-close.
    bool isVaultOpen() const { return mVaultOpen; }
    std::int32_t getFilterMoniker() const { return mFilterMoniker; }
    const std::vector<std::unique_ptr<InventoryContainer>>& getContainers() const { return mContainers; }
    // The cached record, or empty after asking the cache for it.
    static DRX::RefCountedObj<DBInvItem> getItemDefinition(std::int32_t aTypeId);
    CooldownManagerBase* cooldowns() const;

    const Item* getItem(std::int32_t aPosition) const override { return getItemAt(aPosition); }
    const Item* findItemInSlot(std::int32_t aContainerId, std::int32_t aSlotId) const override
    {
        return getItemInSlot(aContainerId, aSlotId);
    }
    const Item* findItemById(std::int32_t aItemId) const override { return findItem(aItemId); }
    const Item* findActiveItem(std::int32_t aContainerId) const override;

    void setFilterMoniker(std::int32_t aMonikerId);
    void clearFilterMoniker();

    // Requests to the server; the model is not changed.
    void moveItem(const InventoryItem* aItem, std::int32_t aTargetBag, std::int32_t aTargetSlot, std::int32_t aQuantity);
    void moveItem(std::int32_t aBag, std::int32_t aSlot, std::int32_t aTargetBag, std::int32_t aTargetSlot,
                  std::int32_t aQuantity);
    void useItem(const InventoryItem* aItem);
    void useItem(std::int32_t aBag, std::int32_t aSlot);
    void deleteItem(const InventoryItem* aItem, std::int32_t aQuantity);
    void deleteItem(std::int32_t aBag, std::int32_t aSlot, std::int32_t aQuantity);
    void gmRemoveItem(const InventoryItem* aItem, std::int32_t aQuantity);
    void requestAmmoChange(std::int32_t aBag, std::int32_t aSlot, std::int32_t aAmmoType);
    void requestActiveSlotChange(std::int32_t aBag, std::int32_t aSlot);
    // True when a move was sent: false for an item already worn (equip) or
    // not worn (unequip), or when no allowed container takes it.
    bool equipItem(const InventoryItem* aItem);
    bool unequipItem(const InventoryItem* aItem);
    void contextSensitiveUseItem(const InventoryItem* aItem);
    void contextSensitiveUseItem(std::int32_t aBag, std::int32_t aSlot);

    void onUpdateItem(Event_NetIn_onUpdateItem* aEvent, void* aSubject);
    void onRemoveItem(Event_NetIn_onRemoveItem* aEvent, void* aSubject);
    void onContainerInfo(Event_NetIn_onContainerInfo* aEvent, void* aSubject);
    void onActiveSlotUpdate(Event_NetIn_onActiveSlotUpdate* aEvent, void* aSubject);
    void onCashChanged(Event_NetIn_CashChanged* aEvent, void* aSubject);
    void onVaultOpen(Event_NetIn_onVaultOpen* aEvent, void* aSubject);
    void onStoreClose(Event_NetIn_onStoreClose* aEvent, void* aSubject);
    void onItemTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void* aSubject);
    void onContainerTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvContainer>* aEvent, void* aSubject);
    void onUiInitialized(const Event_UI_Initialized* aEvent, void* aSubject);

private:
    bool isEquippedContainer(std::int32_t aContainerId) const;
    InventoryContainer& addContainer(std::int32_t aId);
    // The two equip steps; true when a move was sent.
    bool moveToEquipment(const InventoryItem& aItem);
    void clear();

    DRX::EventSignal& mHub;
    std::vector<std::unique_ptr<InventoryContainer>> mContainers;
    std::vector<std::unique_ptr<InventoryItem>> mItems;
    std::map<std::int32_t, InventoryItem*> mItemsById;
    std::map<std::int32_t, InventoryContainer*> mContainersById;
    std::vector<InventoryItem*> mFilteredItems;
    std::int32_t mFilterMoniker = 0;
    std::int32_t mCash = 0;
    bool mVaultOpen = false;
    bool mHasPeers = false;
    Vendor* mVendor = nullptr;
    MailManager* mMail = nullptr;
    CooldownManagerBase* mCooldowns = nullptr;
};
