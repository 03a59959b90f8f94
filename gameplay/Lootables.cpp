/*
 * Turns the server's loot messages into the list behind one loot window and sends the player's
 * pick back. A display replaces the list and requests the item records it names. The window event
 * goes out at once if no record is named, otherwise when arriving records complete the list. The
 * open entity's id and the set of closed ones decide which updates still get in.
 */
#include "gameplay/Lootables.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "common/DRXLog.h"
#include "cooked/DBInvItem.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UIInventoryEvents.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>

namespace
{
    // A loot window lists a corpse's or a crate's few entries; a longer list
    // is cut so that a broken message cannot flood the record requests.
    constexpr std::size_t MaxEntries = 256;
}

Lootables::Lootables(DRX::EventSignal& aHub) : mHub(aHub)
{
    mHub.Connect(this, &Lootables::onLootDisplay);
    mHub.Connect(this, &Lootables::onItemTypeReady);
}

Lootables::~Lootables()
{
    mHub.Disconnect(this, &Lootables::onLootDisplay);
    mHub.Disconnect(this, &Lootables::onItemTypeReady);
}

Lootables* Lootables::LocalPlayer()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? proxy->getFeatures().getLootables() : nullptr;
}

void Lootables::lootSlot(std::uint32_t aPosition) const
{
    if (aPosition >= mItems.size())
        return;
    auto loot = std::make_unique<Event_NetOut_LootItem>();
    // The server's own index goes out, not the position: unreadable records are skipped while the
    // list is built, so the two can differ.
    loot->setProperty("Index", mItems[aPosition].mIndex);
    QueueEvent(std::move(loot));
}

void Lootables::closeLoot()
{
    // The id must enter the set before it is zeroed, or the closed entity would be forgotten.
    mClosedEntities.insert(mEntityId);
    mEntityId = 0;
    mItems.clear();
}

void Lootables::announce() const
{
    QueueOwned(std::make_unique<Event_UI_LootDisplay>(Event_UI_LootDisplay{mInitialInfo > 0}));
}

void Lootables::onLootDisplay(Event_NetIn_LootDisplay* aEvent, void*)
{
    std::int32_t entityId = 0;
    char initial = 0;
    // The three are required: a display without them is dropped with a
    // warning rather than shown half.
    DRX::TypedPropertyList list;
    if (!aEvent->getProperty("EntityID", entityId) || !aEvent->getProperty("Initial", initial) ||
        !aEvent->getProperty("ItemList", list))
    {
        DRX_LOG_WARN(DRX::Log::common(), "Loot: a display without EntityID, Initial or ItemList was dropped");
        return;
    }
    mInitialInfo = static_cast<std::int8_t>(initial);
    // An update (Initial 0) counts only for the entity now open. A display with another Initial
    // value passes even for a closed entity, which then leaves the closed set below.
    if (mInitialInfo == 0 && (entityId != mEntityId || isClosed(entityId)))
        return;
    mEntityId = entityId;
    mItems.clear();
    bool waits = false;
    for (const auto& element : list)
    {
        DRX::TypedPropertyTree record;
        if (!element.getProperty(record))
            continue;
        if (mItems.size() == MaxEntries)
            break;
        LootItem& item = mItems.emplace_back();
        record.getProperty("itemID", item.mItemId);
        record.getProperty("quantity", item.mQuantity);
        record.getProperty("index", item.mIndex);
        record.getProperty("typeID", item.mTypeId);
        if (item.mItemId > 0)
        {
            LibCategoryRegistry::requestElement<DBInvItem>(item.mItemId);
            waits = true;
        }
    }
    if (!waits)
        announce();
    mClosedEntities.erase(mEntityId);
}

void Lootables::onItemTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void*)
{
    if (aEvent->mCategory != DBInvItem::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    for (LootItem& item : mItems)
        if (item.mItemId == aEvent->mElement->mId)
            item.mItem = aEvent->mElement;
    // Entries without a record count as complete. With item ids 12, 0 and 12, one arrival of
    // record 12 fills both entries and completes the list. The test for an empty list is separate
    // because all_of is true on an empty range.
    const bool complete = std::all_of(mItems.begin(), mItems.end(), [](const LootItem& aItem) {
        return aItem.mItemId <= 0 || aItem.mItem.get() != nullptr;
    });
    if (!mItems.empty() && complete)
        announce();
}
