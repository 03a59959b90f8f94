/*
 * Turns typed item commands into inventory and vendor requests. Each handler reads its arguments
 * from the event by property name, finds the item or good by its typed name, and passes it on;
 * failures it can detect locally become a line of feedback. The handlers keep no state between
 * commands, and a success is silent because it only means that a request was queued. One handler
 * list serves both subscribing and unsubscribing, so the two cannot drift apart.
 */
#include "gameplay/ItemCommands.h"

#include "common/DRXTextCase.h"
#include "events/ARVEventManager.h"
#include "gameplay/Communicator.h"
#include "gameplay/Inventory.h"
#include "gameplay/Vendor.h"

#include <limits>

namespace
{
    void Tell(const std::wstring& aLine) { Communicator::GetInstance().writeLocalFeedback(aLine); }

    std::wstring ReadText(const DRX::GenericEvent& aEvent, const char* aName)
    {
        std::wstring text;
        aEvent.getProperty(aName, text, std::wstring());
        return text;
    }

    // The caller's default stands in for an argument the player left out, so each command picks
    // its own meaning for a missing number.
    int ReadInt(const DRX::GenericEvent& aEvent, const char* aName, int aDefault)
    {
        int value = aDefault;
        aEvent.getProperty(aName, value, aDefault);
        return value;
    }

    // The number the text begins with; 0 without leading digits, and no
    // bag id at all (-1) when the digits overflow a 32-bit id.
    std::int64_t LeadingNumber(const std::wstring& aText)
    {
        // The sum is 64 bits wide so that the range check sees the true value: before each step it
        // is at most 2147483647, and ten times that plus a digit still fits. "3abc" gives 3, while
        // "4294967297" gives -1 instead of wrapping to 1.
        std::int64_t value = 0;
        for (const wchar_t c : aText)
        {
            if (c < L'0' || c > L'9')
                break;
            value = value * 10 + (c - L'0');
            if (value > std::numeric_limits<std::int32_t>::max())
                return -1;
        }
        return value;
    }
}

ItemCommands::ItemCommands(DRX::EventSignal& aHub, Inventory* aInventory, Vendor* aVendor)
    : mHub(aHub), mInventory(aInventory), mVendor(aVendor)
{
    // The lambda is generic because each handler takes a different event type, from which Connect
    // can tell what to subscribe to.
    forEachHandler([this](auto aHandler) { mHub.Connect(this, aHandler); });
}

ItemCommands::~ItemCommands()
{
    forEachHandler([this](auto aHandler) { mHub.Disconnect(this, aHandler); });
}

// The static is built on the first call and later calls do nothing, so the handlers are not
// connected twice. Leaving out the inventory and vendor makes each command look up the local
// player's.
void ItemCommands::install() { static ItemCommands commands(ARVEventManager::GetInstance()); }

// A new handler must be added to this list; that connects it in the constructor and disconnects it
// in the destructor.
template <class Handler>
void ItemCommands::forEachHandler(Handler&& aHandler)
{
    aHandler(&ItemCommands::onEquipItem);
    aHandler(&ItemCommands::onUnequipItem);
    aHandler(&ItemCommands::onUseItem);
    aHandler(&ItemCommands::onDeleteItem);
    aHandler(&ItemCommands::onGMDeleteItem);
    aHandler(&ItemCommands::onActivateBandolierSlot);
    aHandler(&ItemCommands::onMoveItem);
    aHandler(&ItemCommands::onPurchaseItem);
}

Inventory* ItemCommands::inventory() const { return mInventory != nullptr ? mInventory : Inventory::LocalPlayer(); }

// A missing inventory is reported like an unknown name. A non-null result therefore proves that
// inventory() is not null, which lets the handlers dereference it without a check of their own.
const InventoryItem* ItemCommands::namedItem(const DRX::GenericEvent& aEvent) const
{
    const std::wstring name = ReadText(aEvent, "ItemName");
    const Inventory* items = inventory();
    const InventoryItem* item = items != nullptr ? items->findItemByName(name) : nullptr;
    if (item == nullptr)
        Tell(L"You have no item named \"" + name + L"\".");
    return item;
}

void ItemCommands::onEquipItem(const Event_SlashCmd_EquipItem* aEvent, void*)
{
    const InventoryItem* item = namedItem(*aEvent);
    // False covers two causes that the inventory does not tell apart, so the message names both.
    if (item != nullptr && !inventory()->equipItem(item))
        Tell(L"Cannot equip \"" + item->getName() + L"\": it is worn already, or no equipment slot takes it.");
}

void ItemCommands::onUnequipItem(const Event_SlashCmd_UnequipItem* aEvent, void*)
{
    const InventoryItem* item = namedItem(*aEvent);
    if (item != nullptr && !inventory()->unequipItem(item))
        Tell(L"Cannot take off \"" + item->getName() + L"\": it is not worn, or no bag has room for it.");
}

void ItemCommands::onUseItem(const Event_SlashCmd_UseItem* aEvent, void*)
{
    if (const InventoryItem* item = namedItem(*aEvent))
        inventory()->useItem(item);
}

void ItemCommands::onDeleteItem(const Event_SlashCmd_DeleteItem* aEvent, void*)
{
    if (const InventoryItem* item = namedItem(*aEvent))
        inventory()->deleteItem(item, ReadInt(*aEvent, "Quantity", -1));
}

void ItemCommands::onGMDeleteItem(const Event_SlashCmd_GMDeleteItem* aEvent, void*)
{
    if (const InventoryItem* item = namedItem(*aEvent))
        inventory()->gmRemoveItem(item, ReadInt(*aEvent, "Quantity", -1));
}

void ItemCommands::onActivateBandolierSlot(const Event_SlashCmd_ActivateBandolierSlot* aEvent, void*)
{
    if (Inventory* items = inventory())
        items->requestActiveSlotChange(BandolierBag, ReadInt(*aEvent, "SlotNum", 0));
}

bool ItemCommands::findBag(const Inventory& aInventory, const std::wstring& aText, std::int32_t& aBag) const
{
    // Tested before the containers, so the word leads to bag 1 even if another container bears
    // that name, and without checking that bag 1 exists.
    if (DRX::equalsIgnoringCase(aText, L"General"))
    {
        aBag = GeneralBag;
        return true;
    }
    const std::int64_t number = LeadingNumber(aText);
    for (const auto& container : aInventory.getContainers())
    {
        // A container whose record has not arrived has no name yet.
        const bool named = container->getTypeKey() == 0;
        // The first container that matches by id or by name wins, so the list order decides when a
        // text such as "2nd" fits one container's id and another's name.
        if (container->getId() == number || (named && DRX::equalsIgnoringCase(container->getName(), aText)))
        {
            aBag = container->getId();
            return true;
        }
    }
    return false;
}

void ItemCommands::onMoveItem(const Event_SlashCmd_MoveItem* aEvent, void*)
{
    Inventory* items = inventory();
    if (items == nullptr)
        return;
    std::int32_t bag = 0;
    // The bag is settled before the item, so a command with both names wrong gets one line of
    // feedback, not two.
    if (!findBag(*items, ReadText(*aEvent, "TargetContainer"), bag))
    {
        Tell(L"Error: Unknown target bag.");
        return;
    }
    if (const InventoryItem* item = namedItem(*aEvent))
        items->moveItem(item, bag, ReadInt(*aEvent, "SlotId", -1), ReadInt(*aEvent, "Quantity", -1));
}

void ItemCommands::onPurchaseItem(const Event_SlashCmd_PurchaseItem* aEvent, void*)
{
    // The name is read directly rather than through namedItem, which would search the player's own
    // items instead of the vendor's goods.
    const std::wstring name = ReadText(*aEvent, "ItemName");
    const Vendor* vendor = mVendor != nullptr ? mVendor : Vendor::LocalPlayer();
    // A closed store keeps its last goods; buying needs an open one.
    if (vendor == nullptr || vendor->getVendorEntityId() == 0)
        Tell(L"You are not trading with a vendor.");
    else if (!vendor->buyItemByName(name, ReadInt(*aEvent, "Quantity", 1)))
        Tell(L"The vendor offers nothing named \"" + name + L"\".");
}
