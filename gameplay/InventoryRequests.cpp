// The inventory's requests to the server and the equipment rules that pick
// their target. Nothing here changes the model: the server's updates do.
#include "gameplay/Inventory.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/UIInventoryEvents.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>
#include <limits>

namespace
{
    // The wire's quantity of a removal is 16 bits; a larger stack is sent as
    // the largest it can carry rather than wrapped into a wrong number.
    std::int16_t WireQuantity(std::int32_t aQuantity)
    {
        // Clamping comes before the cast, so the narrowing cannot change the value: 40000 goes out
        // as 32767, where a bare cast would give -25536.
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(aQuantity, std::numeric_limits<std::int16_t>::min(),
                                                                  std::numeric_limits<std::int16_t>::max()));
    }

    // Shared by the player's delete and the game master's, whose events take the same two
    // properties and differ only in type. The item is only read here; it stays in the model until
    // the server's removal arrives.
    template <class E>
    void SendRemoval(const InventoryItem& aItem, std::int32_t aQuantity)
    {
        auto remove = std::make_unique<E>();
        remove->setProperty("itemID", aItem.mItemId);
        // A quantity of -1 means the whole stack and is resolved before the clamp: with 40 in the
        // stack, -1 sends 40. Other quantities are not compared with the stack size.
        remove->setProperty("quantity", WireQuantity(aQuantity == -1 ? aItem.mStackSize : aQuantity));
        QueueEvent(std::move(remove));
    }
}

void Inventory::moveItem(const InventoryItem* aItem, std::int32_t aTargetBag, std::int32_t aTargetSlot,
                         std::int32_t aQuantity)
{
    if (aItem == nullptr)
        return;
    auto move = std::make_unique<Event_NetOut_MoveItem>();
    move->setProperty("aTargetBag", aTargetBag);
    move->setProperty("aItemId", aItem->mItemId);
    move->setProperty("aTargetSlot", aTargetSlot);
    move->setProperty("aQuantity", aQuantity);
    QueueEvent(std::move(move));
    // Only a quantity equal to the stack size empties the source slot, so only then are the
    // windows told to hide it: moving 20 of 20 does, 5 of 20 does not. The -1 that the equip rules
    // pass is sent unchanged and does not match an ordinary stack. The event carries slot and
    // container ids rather than the item, so it holds no pointer to an item that may be gone when
    // it is handled.
    if (aQuantity == aItem->mStackSize)
        QueueOwned(std::make_unique<Event_UI_InventoryHideSlot>(Event_UI_InventoryHideSlot{aItem->mSlotId, aItem->mContainerId}));
}

void Inventory::moveItem(std::int32_t aBag, std::int32_t aSlot, std::int32_t aTargetBag, std::int32_t aTargetSlot,
                         std::int32_t aQuantity)
{
    // A lookup that finds no item yields null, which the overload above drops without sending
    // anything.
    moveItem(getItemInSlot(aBag, aSlot), aTargetBag, aTargetSlot, aQuantity);
}

void Inventory::useItem(const InventoryItem* aItem)
{
    if (aItem == nullptr)
        return;
    // The target stays 0 when there is no proxy player or its entity is not a GameBeing; the
    // request is sent all the same.
    std::int32_t target = 0;
    if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
        if (const auto* being = dynamic_cast<const GameBeing*>(proxy->getEntity()))
            target = being->getTargetId();
    auto use = std::make_unique<Event_NetOut_UseItem>();
    use->setProperty("aItemID", aItem->mItemId);
    use->setProperty("aTargetID", target);
    QueueEvent(std::move(use));
}

void Inventory::useItem(std::int32_t aBag, std::int32_t aSlot) { useItem(getItemInSlot(aBag, aSlot)); }

void Inventory::deleteItem(const InventoryItem* aItem, std::int32_t aQuantity)
{
    if (aItem != nullptr)
        SendRemoval<Event_NetOut_RemoveItem>(*aItem, aQuantity);
}

void Inventory::deleteItem(std::int32_t aBag, std::int32_t aSlot, std::int32_t aQuantity)
{
    deleteItem(getItemInSlot(aBag, aSlot), aQuantity);
}

void Inventory::gmRemoveItem(const InventoryItem* aItem, std::int32_t aQuantity)
{
    if (aItem != nullptr)
        SendRemoval<Event_NetOut_GMRemoveItem>(*aItem, aQuantity);
}

void Inventory::requestAmmoChange(std::int32_t aBag, std::int32_t aSlot, std::int32_t aAmmoType)
{
    const InventoryItem* item = getItemInSlot(aBag, aSlot);
    // Only a type from the item's own list is requested. The current type is not compared, so
    // choosing it again still sends a request.
    if (item == nullptr ||
        std::find(item->mAmmoTypes.begin(), item->mAmmoTypes.end(), aAmmoType) == item->mAmmoTypes.end())
        return;
    auto change = std::make_unique<Event_NetOut_RequestAmmoChange>();
    change->setProperty("ItemId", item->mItemId);
    change->setProperty("AmmoType", aAmmoType);
    QueueEvent(std::move(change));
}

void Inventory::requestActiveSlotChange(std::int32_t aBag, std::int32_t aSlot)
{
    // Neither id is checked against the model, so a slot without an item can be requested too. The
    // container's mActiveSlot keeps its old value until the server's update.
    auto change = std::make_unique<Event_NetOut_RequestActiveSlotChange>();
    change->setProperty("BagId", aBag);
    change->setProperty("SlotId", aSlot);
    QueueEvent(std::move(change));
}

// Two passes over the allowed containers, in the order the type record gives them. If it allows
// worn containers 5 and 3, and 5 is full while slot 2 of 3 is free, the first pass picks slot 2 of
// 3. Were both full, the second pass would pick the active slot of 5. Merging the loops would
// target an occupied slot in 5 although 3 had room.
bool Inventory::moveToEquipment(const InventoryItem& aItem)
{
    const std::int32_t count = aItem.getAllowedContainerCount();
    for (std::int32_t index = 0; index < count; ++index)
    {
        const InventoryContainer* container = getContainer(aItem.getAllowedContainer(index));
        if (container == nullptr || !container->isEquipped())
            continue;
        // Slot 0 means that the container has no free slot, so the search goes on with the next
        // one.
        if (const std::int32_t slot = firstFreeSlot(container->getId()); slot != 0)
        {
            moveItem(&aItem, container->getId(), slot, -1);
            return true;
        }
    }
    for (std::int32_t index = 0; index < count; ++index)
    {
        const InventoryContainer* container = getContainer(aItem.getAllowedContainer(index));
        if (container != nullptr && container->isEquipped())
        {
            // No worn container had room, so the move names the active slot, occupied or not; the
            // server settles what becomes of an item already there.
            moveItem(&aItem, container->getId(), container->mActiveSlot, -1);
            return true;
        }
    }
    return false;
}

bool Inventory::equipItem(const InventoryItem* aItem)
{
    // The worn check must come first: without it, an item already worn could be moved to another
    // free equipment slot.
    return aItem != nullptr && !isEquippedContainer(aItem->mContainerId) && moveToEquipment(*aItem);
}

bool Inventory::unequipItem(const InventoryItem* aItem)
{
    if (aItem == nullptr || !isEquippedContainer(aItem->mContainerId))
        return false;
    // Takes the first allowed container that is known, not worn and has a free slot. Unlike
    // equipping there is no second pass onto an occupied slot, so full bags give false and send
    // nothing.
    for (std::int32_t index = 0; index < aItem->getAllowedContainerCount(); ++index)
    {
        const InventoryContainer* container = getContainer(aItem->getAllowedContainer(index));
        if (container == nullptr || container->isEquipped())
            continue;
        if (const std::int32_t slot = firstFreeSlot(container->getId()); slot != 0)
        {
            moveItem(aItem, container->getId(), slot, -1);
            return true;
        }
    }
    return false;
}

void Inventory::contextSensitiveUseItem(const InventoryItem* aItem)
{
    if (aItem == nullptr)
        return;
    // For a worn item each call makes one step. With slot 1 active and the item in slot 2, the
    // first call requests slot 2; once the server's update has made it active, the next call uses
    // the item, or takes it off if it is not usable.
    if (const InventoryContainer* container = getContainer(aItem->mContainerId); container && container->isEquipped())
    {
        if (container->mActiveSlot != aItem->mSlotId)
            requestActiveSlotChange(container->getId(), aItem->mSlotId);
        else if (aItem->isUsable())
            useItem(aItem);
        else
            unequipItem(aItem);
        return;
    }
    // Equipping goes before using: a usable item that some worn container accepts is moved there,
    // and is used directly only when no move was sent. An item whose container is unknown also
    // ends up here.
    if (!moveToEquipment(*aItem) && aItem->isUsable())
        useItem(aItem);
}

void Inventory::contextSensitiveUseItem(std::int32_t aBag, std::int32_t aSlot)
{
    contextSensitiveUseItem(getItemInSlot(aBag, aSlot));
}
