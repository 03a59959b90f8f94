// ItemCommands: the slash commands that name one of the local player's items
// by its type name (equip, unequip, use, delete, the game master's delete,
// move to a bag), the one that buys a vendor's good by its name, and the one
// that picks the bandolier's active slot.
//
// An item is the first of the inventory whose name equals the typed text
// exactly, case included (Inventory::findItemByName); the command then makes
// the inventory's own request for it. A name that matches nothing is told as
// one line of local feedback and sends nothing, as is a bag that names no
// container, an item that cannot be equipped or taken off, and buying while
// no store is open.
//
// Subscribed without a subject on the hub for the object's life. The
// program's one is made by the gameplay start-up and reaches the local
// player's inventory and vendor at each command. Game thread only, inside
// the hub's broadcast.
#pragma once

#include "events/CommandEvents.h"

#include <cstdint>
#include <string>

class Inventory;
class InventoryItem;
class Vendor;

class ItemCommands
{
public:
    // The bandolier: the container whose active slot the bandolier command sets.
    static constexpr std::int32_t BandolierBag = 3;
    // The bag that "General" names, whatever the containers are called.
    static constexpr std::int32_t GeneralBag = 1;

    // aInventory and aVendor (not owned) null: the local player's at each
    // command. aHub outlives this object.
    ItemCommands(DRX::EventSignal& aHub, Inventory* aInventory = nullptr, Vendor* aVendor = nullptr);
    ~ItemCommands();
    ItemCommands(const ItemCommands&) = delete;
    ItemCommands& operator=(const ItemCommands&) = delete;

    // The program's one on the process hub, made by the first call.
    static void install();

    void onEquipItem(const Event_SlashCmd_EquipItem* aEvent, void* aSubject);
    void onUnequipItem(const Event_SlashCmd_UnequipItem* aEvent, void* aSubject);
    void onUseItem(const Event_SlashCmd_UseItem* aEvent, void* aSubject);
    void onDeleteItem(const Event_SlashCmd_DeleteItem* aEvent, void* aSubject);
    void onGMDeleteItem(const Event_SlashCmd_GMDeleteItem* aEvent, void* aSubject);
    void onMoveItem(const Event_SlashCmd_MoveItem* aEvent, void* aSubject);
    void onPurchaseItem(const Event_SlashCmd_PurchaseItem* aEvent, void* aSubject);
    void onActivateBandolierSlot(const Event_SlashCmd_ActivateBandolierSlot* aEvent, void* aSubject);

private:
    template <class Handler>
    void forEachHandler(Handler&& aHandler);
    Inventory* inventory() const;
    // The item named by the event's "ItemName"; null after telling the
    // player that none is so named.
    const InventoryItem* namedItem(const DRX::GenericEvent& aEvent) const;
    // The bag the text names: a container's id (its leading digits) or its
    // name in any case, "General" always bag 1; false when none matches.
    bool findBag(const Inventory& aInventory, const std::wstring& aText, std::int32_t& aBag) const;

    DRX::EventSignal& mHub;
    Inventory* mInventory;
    Vendor* mVendor;
};
