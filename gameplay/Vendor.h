// Vendor: the store the player talks to. The server opens a store with its
// goods (each with a cash price and up to two currency-item prices) and the
// price lists of the player's own items (sell, buy back, repair, recharge);
// the vendor keeps these lists, the mode the window shows, the moniker
// filter and the selected quantities, computes what a selection costs and
// what would remain, and sends the purchase, sale, buyback, repair and
// recharge requests. Price updates and the inventory's removals keep the
// lists in step. Container 16 is the buyback container.
//
// The vendor owns the entries of its five lists; the mode's list and the
// shown list only point into them. Made by the local player's feature set
// (the start-up installs the factory). Game thread only.
#pragma once

#include "gameplay/VendorInvItem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Inventory;
class InventoryItem;
class Event_NetIn_onStoreOpen;
class Event_NetIn_onStoreUpdate;
class Event_NetIn_onStoreClose;
template <class K, class T>
struct Event_Cache_ElementReady;

class Vendor
{
public:
    static constexpr std::int32_t ModeNone = -1;
    static constexpr std::int32_t ModeBuy = 0;
    static constexpr std::int32_t ModeSell = 1;
    static constexpr std::int32_t ModeBuyback = 2;
    static constexpr std::int32_t ModeRepair = 3;
    static constexpr std::int32_t ModeRecharge = 4;
    static constexpr std::int32_t BuybackContainer = 16;
    static constexpr std::int32_t LimitCash = 1;
    static constexpr std::int32_t LimitItem1 = 2;
    static constexpr std::int32_t LimitItem2 = 4;
    // The cost queries report this many distinct currency types.
    static constexpr std::size_t CurrencyPlaces = 5;

    // Sums of quantities times prices are 64-bit: a script may select up to
    // the item's stack, each at a 32-bit price.
    struct CurrencyUse
    {
        const VendorInvItem* mEntry = nullptr;
        std::int32_t mWhich = 0; // 1 or 2
        std::int32_t mTypeId = 0;
        std::int64_t mAmount = 0;
    };
    struct SelectionCost
    {
        std::int64_t mCash = 0;
        std::vector<CurrencyUse> mCurrencies;
    };
    struct Place
    {
        std::int32_t mIndex = 0; // the first entry's request id; 0: free
        std::int32_t mWhich = 0;
        std::int32_t mTypeId = 0;
        std::int64_t mAmount = 0;
    };
    struct CurrencyReport
    {
        std::int64_t mCashTotal = 0;
        bool mUsesCash = false;
        std::array<Place, CurrencyPlaces> mPlaces{};
    };
    struct MaxQuantity
    {
        std::int32_t mQuantity = 0;
        std::int32_t mFlags = 0;
    };

    // aInventory is not owned; null: the local player's.
    explicit Vendor(DRX::EventSignal& aHub, Inventory* aInventory = nullptr);
    ~Vendor();
    Vendor(const Vendor&) = delete;
    Vendor& operator=(const Vendor&) = delete;

    static Vendor* LocalPlayer();

    std::int32_t getMode() const { return mMode; }
    std::int32_t getVendorEntityId() const { return mVendorEntityId; }
    std::int32_t getVendorType() const { return mVendorType; }
    std::int32_t getFilterMoniker() const { return mFilterMoniker; }
    std::int32_t getShownCount() const { return static_cast<std::int32_t>(mShownItems.size()); }
    VendorInvItem* getShownItem(std::int32_t aPosition) const;
    const std::vector<std::unique_ptr<VendorBuyItem>>& getBuyItems() const { return mBuyItems; }
    const std::vector<std::unique_ptr<VendorInvItem>>& getSellItems() const { return mSellItems; }
    const std::vector<std::unique_ptr<VendorInvItem>>& getBuybackItems() const { return mBuybackItems; }
    const std::vector<std::unique_ptr<VendorInvItem>>& getRepairItems() const { return mRepairItems; }
    std::wstring getName() const;

    void setMode(std::int32_t aMode);
    void setFilterMoniker(std::int32_t aMonikerId);
    void clearFilterMoniker();
    // Clamped to what the entry allows (selectableQuantity).
    void setSelectedQuantity(std::int32_t aPosition, std::int32_t aQuantity);
    // The most of aEntry a selection may hold: its item's stack for the
    // player's own items, one repair or recharge, the window's largest
    // quantity of goods.
    std::int32_t selectableQuantity(const VendorInvItem& aEntry) const;
    void clearSelection();
    void selectAll();

    SelectionCost computeSelectionCost() const;
    CurrencyReport getCurrencyUsed() const;
    CurrencyReport getCurrencyRemaining() const;
    MaxQuantity getMaxQuantity(std::int32_t aPosition) const;
    bool isOverBudget() const;

    void buySelected();
    void buyIndividual(std::int32_t aVendorIndex, std::int32_t aQuantity) const;
    // False when no good of the store is so named (nothing is sent).
    bool buyItemByName(const std::wstring& aName, std::int32_t aQuantity) const;
    void sellSelected();
    void sellIndividual(std::int32_t aItemId, std::int32_t aQuantity) const;
    void buybackSelected();
    void buybackIndividual(std::int32_t aItemId, std::int32_t aQuantity) const;
    void repairSelected();
    void repairIndividual(std::int32_t aItemId) const;
    void rechargeSelected();
    void rechargeIndividual(std::int32_t aItemId) const;

    void onStoreOpen(Event_NetIn_onStoreOpen* aEvent, void* aSubject);
    void onStoreUpdate(Event_NetIn_onStoreUpdate* aEvent, void* aSubject);
    void onStoreClose(Event_NetIn_onStoreClose* aEvent, void* aSubject);
    void onItemTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void* aSubject);
    // Called by the inventory before it destroys aItem.
    void onInventoryItemRemoved(const InventoryItem* aItem);

private:
    using OwnedList = std::vector<std::unique_ptr<VendorInvItem>>;
    Inventory* inventory() const;
    void rebuildShown();
    void queueUpdate(std::int32_t aPosition) const;
    // Keeps, reprices, drops or adds aItem's entry of aList; true on a change.
    bool updatePrice(OwnedList& aList, std::int32_t aListMode, InventoryItem& aItem, std::int32_t aPrice, bool aWanted);
    void forget(const VendorInvItem* aEntry);
    std::vector<Place> currencyPlaces() const;
    CurrencyReport report(bool aRemaining) const;
    // ItemIds and Quantities of the selected entries, sent as E.
    template <class E>
    void sendSelection(bool aWithQuantities);
    template <class E>
    void sendStack(std::int32_t aItemId, std::int32_t aQuantity) const;
    template <class E>
    void sendOne(std::int32_t aItemId, std::int32_t aQuantity, bool aWithQuantities) const;

    DRX::EventSignal& mHub;
    Inventory* mInventory;
    std::int32_t mVendorEntityId = 0;
    std::int32_t mVendorType = 0;
    std::int32_t mMode = ModeNone;
    std::int32_t mFilterMoniker = 0;
    std::vector<std::unique_ptr<VendorBuyItem>> mBuyItems;
    OwnedList mSellItems;
    OwnedList mBuybackItems;
    OwnedList mRepairItems;
    OwnedList mRechargeItems;
    std::vector<VendorInvItem*> mModeItems;
    std::vector<VendorInvItem*> mShownItems;
};
