/*
 * Turns a store message into owned lists of priced entries and works out what the current
 * selection costs, what it leaves and how much more fits. setMode copies pointers from one owned
 * list into mModeItems, and the moniker filter narrows those to mShownItems, whose positions the
 * window uses. Costs and the requests for a selection run over mModeItems, so a selected entry
 * counts even while the filter hides it. An entry must leave both pointer lists before its owner
 * erases it. Changes reach the interface through queued events.
 */
#include "gameplay/Vendor.h"

#include "common/DRXLog.h"
#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/DBInvItem.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UIInventoryEvents.h"
#include "gameplay/Inventory.h"
#include "gameplay/MessageRecords.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A store lists a few dozen goods; a longer list is cut so that a broken
    // message cannot flood the record requests.
    constexpr std::size_t MaxRecords = 1024;
    // The quantity a window may select of one entry, and the start of each
    // limit before the purse and the currencies lower it.
    constexpr std::int32_t MaxSelectable = 99;
    // Because this is above MaxSelectable, a limit that nothing has lowered stays at 100 and
    // cannot equal a result of at most 99, so getMaxQuantity raises no flag for it.
    constexpr double LimitStart = 100.0;

    std::int32_t CostAmount(const VendorInvItem& aEntry, std::int32_t aWhich)
    {
        return aWhich == 1 ? aEntry.getCost1Amount() : aEntry.getCost2Amount();
    }
}

Vendor::Vendor(DRX::EventSignal& aHub, Inventory* aInventory) : mHub(aHub), mInventory(aInventory)
{
    mHub.Connect(this, &Vendor::onStoreOpen);
    mHub.Connect(this, &Vendor::onStoreUpdate);
    mHub.Connect(this, &Vendor::onStoreClose);
    mHub.Connect(this, &Vendor::onItemTypeReady);
}

Vendor::~Vendor()
{
    mHub.Disconnect(this, &Vendor::onStoreOpen);
    mHub.Disconnect(this, &Vendor::onStoreUpdate);
    mHub.Disconnect(this, &Vendor::onStoreClose);
    mHub.Disconnect(this, &Vendor::onItemTypeReady);
    mShownItems.clear();
    mModeItems.clear();
}

Vendor* Vendor::LocalPlayer()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? proxy->getFeatures().getVendor() : nullptr;
}

// Callers treat the result as possibly null: cash and item counts are then 0 and no stack size can
// be looked up.
Inventory* Vendor::inventory() const { return mInventory != nullptr ? mInventory : Inventory::LocalPlayer(); }

void Vendor::queueUpdate(std::int32_t aPosition) const
{
    QueueOwned(std::make_unique<Event_UI_VendorUpdateSlot>(Event_UI_VendorUpdateSlot{aPosition}));
}

VendorInvItem* Vendor::getShownItem(std::int32_t aPosition) const
{
    // The range test comes before the cast, since a negative position would become a huge index.
    // The pointer returned is borrowed and lasts only until its entry is erased from the owning
    // list.
    if (aPosition < 0 || aPosition >= getShownCount())
        return nullptr;
    return mShownItems[static_cast<std::size_t>(aPosition)];
}

std::wstring Vendor::getName() const
{
    const auto* being = dynamic_cast<const GameBeing*>(EntityManager::FindEntity(mVendorEntityId, false));
    return being != nullptr ? being->getBeingName() : ItemTexts::Unknown();
}

void Vendor::setMode(std::int32_t aMode)
{
    // Choosing the current mode again does nothing, not even a refresh; onStoreOpen sets ModeNone
    // first to force a new copy. Selected quantities live in the entries, so they survive a change
    // of mode.
    if (aMode == mMode)
        return;
    auto copy = [this](const auto& aList) {
        mModeItems.clear();
        for (const auto& entry : aList)
            mModeItems.push_back(entry.get());
    };
    switch (aMode)
    {
    case ModeBuy: copy(mBuyItems); break;
    case ModeSell: copy(mSellItems); break;
    case ModeBuyback: copy(mBuybackItems); break;
    case ModeRepair: copy(mRepairItems); break;
    case ModeRecharge: copy(mRechargeItems); break;
    // An unknown mode keeps the current mode and its entries and only drops the filter.
    default: clearFilterMoniker(); return;
    }
    mMode = aMode;
    clearFilterMoniker();
}

void Vendor::rebuildShown()
{
    mShownItems.clear();
    for (VendorInvItem* entry : mModeItems)
        if (mFilterMoniker == 0 || entry->hasMoniker(VendorInvItem::KindItem, mFilterMoniker))
            mShownItems.push_back(entry);
}

void Vendor::setFilterMoniker(std::int32_t aMonikerId)
{
    if (aMonikerId == mFilterMoniker)
        return;
    mFilterMoniker = aMonikerId;
    rebuildShown();
    queueUpdate(-1);
}

void Vendor::clearFilterMoniker()
{
    // With no filter the shown list equals the mode's list, so a plain copy does the work of
    // rebuildShown. This runs even when the filter is already 0, because setMode relies on it to
    // show the new entries.
    mFilterMoniker = 0;
    mShownItems = mModeItems;
    queueUpdate(-1);
}

std::int32_t Vendor::selectableQuantity(const VendorInvItem& aEntry) const
{
    // The mode decides before the stack: a stack of 20 counts as 1 in repair mode. Below, a
    // negative stack becomes 0, so the result is a valid upper bound for the clamp in
    // setSelectedQuantity, whose low end must not exceed its high end.
    if (mMode == ModeRepair || mMode == ModeRecharge)
        return 1;
    const InventoryItem* item = aEntry.getItem();
    return item != nullptr ? std::max(0, item->mStackSize) : MaxSelectable;
}

void Vendor::setSelectedQuantity(std::int32_t aPosition, std::int32_t aQuantity)
{
    VendorInvItem* entry = getShownItem(aPosition);
    if (entry == nullptr)
        return;
    entry->setSelectedQuantity(std::clamp(aQuantity, 0, selectableQuantity(*entry)));
    queueUpdate(-1);
}

void Vendor::clearSelection()
{
    // Walks the mode's entries, not the shown ones, so that a quantity hidden by the filter does
    // not stay in the totals.
    for (VendorInvItem* entry : mModeItems)
        entry->setSelectedQuantity(0);
    queueUpdate(-1);
}

void Vendor::selectAll()
{
    // Goods for sale have no stack of the player's to select: they keep
    // what the player chose.
    for (VendorInvItem* entry : mShownItems)
    {
        if (entry->getItem() == nullptr)
            continue;
        entry->setSelectedQuantity(entry->getItem()->mStackSize);
        // Each stack is tried on top of what is already selected and taken back if the sum no
        // longer fits. In buyback with 100 cash and stacks costing 60, 50 and 30, the first stays,
        // the second would make 110 and returns to 0, and the third fits at 90.
        if (isOverBudget())
            entry->setSelectedQuantity(0);
    }
    queueUpdate(-1);
}

Vendor::SelectionCost Vendor::computeSelectionCost() const
{
    SelectionCost cost;
    for (const VendorInvItem* entry : mModeItems)
    {
        const std::int32_t quantity = entry->getSelectedQuantity();
        if (quantity > 0)
            cost.mCash += static_cast<std::int64_t>(quantity) * entry->getCashPrice();
        for (std::int32_t which = 1; which <= 2; ++which)
        {
            const std::int32_t amount = CostAmount(*entry, which);
            const DBInvItem* record = entry->getItemRecord(which);
            if (amount <= 0 || record == nullptr)
                continue;
            auto use = std::find_if(cost.mCurrencies.begin(), cost.mCurrencies.end(),
                                    [&](const CurrencyUse& aUse) { return aUse.mTypeId == record->mId; });
            // The currency is entered even at quantity 0, because getMaxQuantity looks here for a
            // type to limit and would otherwise leave that limit at 100. Entries with the same
            // currency share one sum: 3 of a good at 5 tokens and 2 of another at 10 make 35.
            if (use == cost.mCurrencies.end())
                use = cost.mCurrencies.insert(cost.mCurrencies.end(), CurrencyUse{entry, which, record->mId, 0});
            if (quantity > 0)
                use->mAmount += static_cast<std::int64_t>(quantity) * amount;
        }
    }
    return cost;
}

bool Vendor::isOverBudget() const
{
    const Inventory* items = inventory();
    const std::int64_t cash = items != nullptr ? items->getCash() : 0;
    const SelectionCost cost = computeSelectionCost();
    if (cost.mCash > cash)
        return true;
    for (std::size_t i = 0; i < cost.mCurrencies.size() && i < CurrencyPlaces; ++i)
    {
        const CurrencyUse& use = cost.mCurrencies[i];
        if (use.mAmount > (items != nullptr ? items->countItems(use.mTypeId) : 0))
            return true;
    }
    return false;
}

std::vector<Vendor::Place> Vendor::currencyPlaces() const
{
    std::vector<Place> places;
    for (const VendorInvItem* entry : mModeItems)
    {
        for (std::int32_t which = 1; which <= 2; ++which)
        {
            const std::int32_t amount = CostAmount(*entry, which);
            if (amount <= 0)
                continue;
            // The type id comes from the entry itself, so a currency gets its place before its
            // record is loaded, unlike in computeSelectionCost. Unselected entries claim places
            // too, with an amount of 0, which keeps each currency in the same place while the
            // player changes quantities.
            const std::int32_t type = entry->getTypeId(which);
            auto place = std::find_if(places.begin(), places.end(), [type](const Place& p) { return p.mTypeId == type; });
            if (place == places.end())
            {
                if (places.size() == CurrencyPlaces)
                {
                    // The window has five currency places; a sixth type is
                    // left out of the totals, so say which.
                    DRX_LOG_WARN(DRX::Log::common(), "Vendor: currency item type " << type
                                     << " is a sixth currency of the selection and is not counted");
                    continue;
                }
                place = places.insert(places.end(), Place{entry->getRequestId(), which, type, 0});
            }
            place->mAmount += static_cast<std::int64_t>(amount) * entry->getSelectedQuantity();
        }
    }
    return places;
}

Vendor::CurrencyReport Vendor::report(bool aRemaining) const
{
    CurrencyReport result;
    const Inventory* items = inventory();
    const std::int64_t used = computeSelectionCost().mCash;
    // In buy mode one good with a cash price is enough, selected or not; in the other modes cash
    // is reported as used even when the total is 0.
    result.mUsesCash = mMode != ModeBuy || std::any_of(mModeItems.begin(), mModeItems.end(), [](const VendorInvItem* e) {
                           return e->getCashPrice() > 0;
                       });
    const std::int64_t cash = items != nullptr ? items->getCash() : 0;
    // Selling adds to the purse and the other modes take from it: with 500 cash and a selection
    // worth 120, what remains is 620 when selling and 380 otherwise.
    result.mCashTotal = !aRemaining ? used : (mMode == ModeSell ? cash + used : cash - used);
    const std::vector<Place> places = currencyPlaces();
    // currencyPlaces returns at most CurrencyPlaces entries, which keeps this index inside the
    // array. What remains of a currency turns negative when the selection asks for more than is
    // held.
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        result.mPlaces[i] = places[i];
        // The place keeps the currency's type id, so what remains is counted
        // by type, whichever entry first used it.
        if (aRemaining)
            result.mPlaces[i].mAmount = (items != nullptr ? items->countItems(places[i].mTypeId) : 0) - places[i].mAmount;
    }
    return result;
}

Vendor::CurrencyReport Vendor::getCurrencyUsed() const { return report(false); }
Vendor::CurrencyReport Vendor::getCurrencyRemaining() const { return report(true); }

Vendor::MaxQuantity Vendor::getMaxQuantity(std::int32_t aPosition) const
{
    const VendorInvItem* entry = getShownItem(aPosition);
    if (entry == nullptr)
        return {};
    const InventoryItem* item = entry->getItem();
    if (mMode == ModeSell)
        return {item != nullptr ? item->mStackSize : 0, 0};
    const Inventory* items = inventory();
    const SelectionCost cost = computeSelectionCost();
    // In double, from the 64-bit sums: the limits are compared as they are
    // and only the result, within 0 to MaxSelectable, becomes an integer.
    double limits[3] = {LimitStart, LimitStart, LimitStart};
    const double selected = entry->getSelectedQuantity();
    if (const std::int32_t price = entry->getCashPrice(); price != 0)
    {
        const double cash = items != nullptr ? items->getCash() : 0;
        // The cost covers the whole selection, this entry included, so what the entry already
        // selects is added back. With 100 cash, a selection costing 44 and 2 of this entry
        // selected at 7 each, floor(56 / 7) + 2 gives 10.
        limits[0] = std::min(LimitStart, std::floor((cash - static_cast<double>(cost.mCash)) / price) + selected);
    }
    for (std::int32_t which = 1; which <= 2; ++which)
    {
        const std::int32_t amount = CostAmount(*entry, which);
        // An entry that costs nothing of this currency is not limited by it
        // (and is never divided by).
        if (amount <= 0)
            continue;
        const std::int32_t type = entry->getTypeId(which);
        for (const CurrencyUse& use : cost.mCurrencies)
        {
            if (use.mTypeId != type)
                continue;
            const double held = items != nullptr ? items->countItems(type) : 0;
            limits[which] = std::min(limits[which], std::floor((held - static_cast<double>(use.mAmount)) / amount) + selected);
        }
    }
    double result = std::min({limits[0], limits[1], limits[2], static_cast<double>(MaxSelectable)});
    std::int32_t flags = 0;
    // Cash is flagged only when it binds below the cap. With a cash limit of 4, a stack of 10
    // gives 4 with LimitCash, while a stack of 4 gives 4 without it.
    auto capTo = [&](double aCap) {
        const double before = result;
        result = std::min(result, aCap);
        if (result == before && result != aCap && result == limits[0])
            flags |= LimitCash;
    };
    switch (mMode)
    {
    case ModeBuy:
        if (result == limits[0])
            flags |= LimitCash;
        break;
    case ModeBuyback: capTo(item != nullptr ? item->mStackSize : 0); break;
    case ModeRepair:
    case ModeRecharge: capTo(1.0); break;
    default: break;
    }
    // The item limits are compared with the capped result, so a currency that ties with the stack
    // is still flagged. Limits that tie with each other set several bits, such as 3 for cash and
    // the first currency.
    if (result == limits[1])
        flags |= LimitItem1;
    if (result == limits[2])
        flags |= LimitItem2;
    // A selection that already costs more than the purse leaves no room.
    return {static_cast<std::int32_t>(std::clamp(result, 0.0, static_cast<double>(MaxSelectable))), flags};
}

template <class E>
void Vendor::sendSelection(bool aWithQuantities)
{
    DRX::TypedPropertyList ids;
    DRX::TypedPropertyList quantities;
    // The two lists run in parallel, each id with the quantity at the same index, so both are
    // filled under the same test. Entries the filter hides are sent too.
    for (const VendorInvItem* entry : mModeItems)
    {
        if (entry->getSelectedQuantity() <= 0)
            continue;
        ids.addProperty(entry->getRequestId());
        quantities.addProperty(entry->getSelectedQuantity());
    }
    auto request = std::make_unique<E>();
    if constexpr (std::is_same_v<E, Event_NetOut_PurchaseItems>)
        request->setProperty("ItemIndices", ids);
    else
        request->setProperty("ItemIds", ids);
    if (aWithQuantities)
        request->setProperty("Quantities", quantities);
    QueueEvent(std::move(request));
    // Clearing comes last, as the lists above are read from the selection. It keeps a second call
    // from sending the same entries again.
    clearSelection();
}

// Requests one entry without touching the selection. aQuantity is ignored when aWithQuantities is
// false, which is why repair and recharge can pass 0.
template <class E>
void Vendor::sendOne(std::int32_t aItemId, std::int32_t aQuantity, bool aWithQuantities) const
{
    DRX::TypedPropertyList ids;
    ids.addProperty(aItemId);
    auto request = std::make_unique<E>();
    if constexpr (std::is_same_v<E, Event_NetOut_PurchaseItems>)
        request->setProperty("ItemIndices", ids);
    else
        request->setProperty("ItemIds", ids);
    if (aWithQuantities)
    {
        DRX::TypedPropertyList quantities;
        quantities.addProperty(aQuantity);
        request->setProperty("Quantities", quantities);
    }
    QueueEvent(std::move(request));
}

// These five send whatever the current mode lists and do not check the mode, so the caller has to
// be in the matching one. Repair and recharge carry no quantities.
void Vendor::buySelected() { sendSelection<Event_NetOut_PurchaseItems>(true); }
void Vendor::sellSelected() { sendSelection<Event_NetOut_SellItems>(true); }
void Vendor::buybackSelected() { sendSelection<Event_NetOut_BuybackItems>(true); }
void Vendor::repairSelected() { sendSelection<Event_NetOut_RepairItems>(false); }
void Vendor::rechargeSelected() { sendSelection<Event_NetOut_RechargeItems>(false); }

void Vendor::buyIndividual(std::int32_t aVendorIndex, std::int32_t aQuantity) const
{
    // For the player's own items -1 asks for the whole stack; goods have none, so here it becomes
    // 1. Other quantities pass through unclamped.
    sendOne<Event_NetOut_PurchaseItems>(aVendorIndex, aQuantity == -1 ? 1 : aQuantity, true);
}

bool Vendor::buyItemByName(const std::wstring& aName, std::int32_t aQuantity) const
{
    for (const auto& entry : mBuyItems)
    {
        if (entry->getName(VendorInvItem::KindItem) == aName)
        {
            buyIndividual(entry->getRequestId(), aQuantity);
            return true;
        }
    }
    return false;
}

// A whole stack (-1) of an item the inventory does not hold has no size:
// nothing is sent rather than a made-up quantity.
template <class E>
void Vendor::sendStack(std::int32_t aItemId, std::int32_t aQuantity) const
{
    if (aQuantity == -1)
    {
        const Inventory* items = inventory();
        const InventoryItem* item = items != nullptr ? items->findItem(aItemId) : nullptr;
        if (item == nullptr)
            return;
        aQuantity = item->mStackSize;
    }
    sendOne<E>(aItemId, aQuantity, true);
}

void Vendor::sellIndividual(std::int32_t aItemId, std::int32_t aQuantity) const
{
    sendStack<Event_NetOut_SellItems>(aItemId, aQuantity);
}

void Vendor::buybackIndividual(std::int32_t aItemId, std::int32_t aQuantity) const
{
    sendStack<Event_NetOut_BuybackItems>(aItemId, aQuantity);
}

void Vendor::repairIndividual(std::int32_t aItemId) const { sendOne<Event_NetOut_RepairItems>(aItemId, 0, false); }
void Vendor::rechargeIndividual(std::int32_t aItemId) const { sendOne<Event_NetOut_RechargeItems>(aItemId, 0, false); }

void Vendor::onStoreOpen(Event_NetIn_onStoreOpen* aEvent, void*)
{
    mShownItems.clear();
    mModeItems.clear();
    mBuyItems.clear();
    mSellItems.clear();
    mBuybackItems.clear();
    mRepairItems.clear();
    mRechargeItems.clear();
    mMode = ModeNone;
    mVendorEntityId = 0;
    mVendorType = 0;
    aEvent->getProperty("EntityId", mVendorEntityId);
    aEvent->getProperty("VendorType", mVendorType);
    DRX::TypedPropertyList goods;
    aEvent->getProperty("Items", goods);
    MessageRecords::ForEachTree(goods, MaxRecords, [this](const DRX::TypedPropertyTree& aRecord) {
        std::int32_t index = 0, itemId = 0, quantity = 0;
        unsigned char usable = 0;
        aRecord.getProperty("index", index);
        aRecord.getProperty("itemId", itemId);
        aRecord.getProperty("usable", usable);
        aRecord.getProperty("quantity", quantity);
        std::int32_t cash = 0, cost1Type = 0, cost1Amount = 0, cost2Type = 0, cost2Amount = 0;
        // Cash is cost type 1. Item costs are type 2 and fill the first currency, then the second;
        // a third would replace the second. Costs of 50 cash, 5 of item 900 and 3 of item 901 give
        // cash 50, a first currency of 5 times 900 and a second of 3 times 901.
        bool first = true;
        DRX::TypedPropertyList costs;
        aRecord.getProperty("costList", costs);
        MessageRecords::ForEachTree(costs, MaxRecords, [&](const DRX::TypedPropertyTree& aCost) {
            std::int32_t type = 0, amount = 0, typeId = 0;
            aCost.getProperty("type", type);
            aCost.getProperty("quantity", amount);
            aCost.getProperty("typeId", typeId);
            if (type == 1)
                cash = amount;
            else if (type == 2 && first)
            {
                cost1Type = typeId;
                cost1Amount = amount;
                first = false;
            }
            else if (type == 2)
            {
                cost2Type = typeId;
                cost2Amount = amount;
            }
        });
        mBuyItems.push_back(std::make_unique<VendorBuyItem>(cash, itemId, index, quantity, usable != 0, cost1Type,
                                                            cost1Amount, cost2Type, cost2Amount));
        // The entry is already in mBuyItems when its records are requested, since onItemTypeReady
        // looks there for entries to fill. Id 0 means no such item or currency.
        for (const std::int32_t type : {itemId, cost1Type, cost2Type})
            if (type != 0)
                LibCategoryRegistry::requestElement<DBInvItem>(type);
        // Resetting the mode gets past the early return in setMode, so the good just added is
        // copied into the mode's list. A store without goods stays in ModeNone.
        mMode = ModeNone;
        setMode(ModeBuy);
    });
    Inventory* items = inventory();
    auto readPrices = [&](const char* aName, OwnedList& aList) {
        DRX::TypedPropertyList prices;
        aEvent->getProperty(aName, prices);
        MessageRecords::ForEachTree(prices, MaxRecords, [&](const DRX::TypedPropertyTree& aRecord) {
            std::int32_t cost = 0, itemId = 0;
            aRecord.getProperty("cost", cost);
            aRecord.getProperty("itemId", itemId);
            // A price is kept only for an item the inventory holds; otherwise the entry would have
            // no item to point at.
            if (InventoryItem* item = items != nullptr ? items->findItem(itemId) : nullptr)
                aList.push_back(std::make_unique<VendorInvItem>(cost, item));
        });
    };
    readPrices("SellPrices", mSellItems);
    readPrices("BuybackPrices", mBuybackItems);
    readPrices("RepairPrices", mRepairItems);
    readPrices("RechargePrices", mRechargeItems);
    QueueOwned(std::make_unique<Event_UI_VendorOpen>());
}

void Vendor::forget(const VendorInvItem* aEntry)
{
    // This has to run before the owning list erases the entry, or both lists would keep a dangling
    // pointer. A pointer that is in neither list is no error.
    std::erase(mShownItems, aEntry);
    std::erase(mModeItems, aEntry);
}

bool Vendor::updatePrice(OwnedList& aList, std::int32_t aListMode, InventoryItem& aItem, std::int32_t aPrice, bool aWanted)
{
    const auto found = std::find_if(aList.begin(), aList.end(), [&](const auto& e) { return e->getItem() == &aItem; });
    if (found != aList.end())
    {
        // A price of 0 removes the entry just as an unwanted item does; for an item without an
        // entry, the same test further down keeps one from being added.
        if (!aWanted || aPrice == 0)
        {
            forget(found->get());
            aList.erase(found);
            return true;
        }
        if ((*found)->getCashPrice() == aPrice)
            return false;
        (*found)->setCashPrice(aPrice);
        return true;
    }
    if (!aWanted || aPrice == 0)
        return false;
    VendorInvItem* entry = aList.emplace_back(std::make_unique<VendorInvItem>(aPrice, &aItem)).get();
    // Only the mode on display has its pointers copied, so an entry for another mode waits in its
    // owned list until setMode picks it up.
    if (mMode == aListMode)
    {
        mModeItems.push_back(entry);
        if (mFilterMoniker == 0 || aItem.hasMoniker(mFilterMoniker))
            mShownItems.push_back(entry);
    }
    return true;
}

void Vendor::onStoreUpdate(Event_NetIn_onStoreUpdate* aEvent, void*)
{
    Inventory* items = inventory();
    bool changed = false;
    DRX::TypedPropertyList updates;
    aEvent->getProperty("ItemCostUpdates", updates);
    MessageRecords::ForEachTree(updates, MaxRecords, [&](const DRX::TypedPropertyTree& aRecord) {
        std::int32_t itemId = 0, sell = 0, repair = 0, recharge = 0;
        aRecord.getProperty("itemId", itemId);
        aRecord.getProperty("sellPrice", sell);
        aRecord.getProperty("repairPrice", repair);
        aRecord.getProperty("rechargePrice", recharge);
        InventoryItem* item = items != nullptr ? items->findItem(itemId) : nullptr;
        if (item == nullptr)
            return;
        // The sell price also serves as the buyback price, and the container decides which list
        // gets it. An item priced 30 that moved to container 16 loses its sell entry and gains a
        // buyback entry at 30, since the two aWanted values are opposites.
        const bool inBuyback = item->mContainerId == BuybackContainer;
        changed |= updatePrice(mRepairItems, ModeRepair, *item, repair, true);
        changed |= updatePrice(mRechargeItems, ModeRecharge, *item, recharge, true);
        changed |= updatePrice(mSellItems, ModeSell, *item, sell, !inBuyback);
        changed |= updatePrice(mBuybackItems, ModeBuyback, *item, sell, inBuyback);
    });
    if (changed)
        queueUpdate(-1);
}

void Vendor::onStoreClose(Event_NetIn_onStoreClose*, void*)
{
    mVendorEntityId = 0;
    QueueOwned(std::make_unique<Event_UI_VendorClose>());
}

void Vendor::onItemTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void*)
{
    if (aEvent->mCategory != DBInvItem::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    const std::int32_t id = aEvent->mElement->mId;
    // The search has no early exit, because one record may serve several goods: the item of one
    // entry can be the currency of another, and one good may match on more than one key.
    for (std::size_t k = 0; k < mBuyItems.size(); ++k)
    {
        VendorBuyItem& entry = *mBuyItems[k];
        bool matched = false;
        if (entry.getItemTypeKey() == id)
            entry.setItemRecord(aEvent->mElement), matched = true;
        if (entry.getCost1TypeKey() == id)
            entry.setCost1Record(aEvent->mElement), matched = true;
        if (entry.getCost2TypeKey() == id)
            entry.setCost2Record(aEvent->mElement), matched = true;
        if (matched && mMode == ModeBuy)
            queueUpdate(static_cast<std::int32_t>(k));
    }
}

void Vendor::onInventoryItemRemoved(const InventoryItem* aItem)
{
    bool removed = false;
    // One item can have an entry in several lists, such as sell and repair, so all four are
    // searched. The store's goods are left out, as they are not built from items the player holds.
    auto drop = [&](OwnedList& aList) {
        for (auto it = aList.begin(); it != aList.end();)
        {
            if ((*it)->getItem() != aItem)
            {
                ++it;
                continue;
            }
            forget(it->get());
            it = aList.erase(it);
            removed = true;
        }
    };
    drop(mSellItems);
    drop(mBuybackItems);
    drop(mRepairItems);
    drop(mRechargeItems);
    if (removed)
        queueUpdate(-1);
}
