// Lootables: the list of the one loot window that is open, the item records
// it needs before the window is shown, the player's choice sent to the
// server, and the lootable entities the player closed (a late update for a
// closed window does not reopen it). Made by the local player's feature set
// (the start-up installs the factory). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/DBInvItem.h"

#include <cstdint>
#include <set>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Event_NetIn_LootDisplay;
template <class K, class T>
struct Event_Cache_ElementReady;

struct LootItem
{
    std::int32_t mItemId = 0; // 0 or less: an entry without an item record
    std::int16_t mQuantity = 0;
    std::int32_t mIndex = 0; // sent back when the player takes the entry
    std::int32_t mTypeId = 0;
    DRX::RefCountedObj<DBInvItem> mItem;
};

class Lootables
{
public:
    explicit Lootables(DRX::EventSignal& aHub);
    ~Lootables();
    Lootables(const Lootables&) = delete;
    Lootables& operator=(const Lootables&) = delete;

    static Lootables* LocalPlayer();

    std::int32_t getCount() const { return static_cast<std::int32_t>(mItems.size()); }
    // The caller checks aPosition against the count.
    const LootItem& getItem(std::int32_t aPosition) const { return mItems[static_cast<std::size_t>(aPosition)]; }
    std::int32_t getEntityId() const { return mEntityId; }
    bool isClosed(std::int32_t aEntityId) const { return mClosedEntities.count(aEntityId) != 0; }

    void lootSlot(std::uint32_t aPosition) const;
    void closeLoot();

    void onLootDisplay(Event_NetIn_LootDisplay* aEvent, void* aSubject);
    void onItemTypeReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void* aSubject);

private:
    void announce() const;

    DRX::EventSignal& mHub;
    std::vector<LootItem> mItems;
    std::set<std::int32_t> mClosedEntities;
    std::int32_t mEntityId = 0;
    std::int8_t mInitialInfo = 0;
};
