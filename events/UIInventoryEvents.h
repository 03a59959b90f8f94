// User-interface events of the inventory, vendors and loot (see
// UIModuleEvents.h for what holds for every Event_UI_* event). Queued unless
// a comment says otherwise.
#pragma once

#include <cstdint>

struct Event_UI_InventoryUpdateSlot
{
    std::int32_t mSlotId = 0;      // "slotID"
    std::int32_t mContainerId = 0; // "containerID"
};

// The source slot of a move that took an item's whole stack.
struct Event_UI_InventoryHideSlot
{
    std::int32_t mSlotId = 0;
    std::int32_t mContainerId = 0;
};

// At once, once per inventory item that uses the changed cooldown.
struct Event_UI_InventoryCooldown
{
    std::int32_t mContainerId = 0;
    std::int32_t mSlotId = 0;
    float mRemaining = 0.0f; // seconds
    float mTotal = 0.0f;     // seconds
};

// Never emitted; scripts may still bind to it.
struct Event_UI_InventoryClear
{
};

struct Event_UI_InventoryUpdateContainerSize
{
    std::int32_t mContainerId = 0; // "BagId"
};

struct Event_UI_InventoryUpdateContainerActiveSlot
{
    std::int32_t mContainerId = 0;
};

struct Event_UI_InventoryUpdateCash
{
    std::int32_t mCash = 0;
};

// Never emitted; scripts may still bind to it.
struct Event_UI_VaultVisibility
{
    bool mVisible = false;
};

struct Event_UI_VendorOpen
{
};

struct Event_UI_VendorClose
{
};

struct Event_UI_VendorUpdateSlot
{
    std::int32_t mPosition = -1; // from 0; -1 for the whole list
};

struct Event_UI_LootDisplay
{
    bool mInitial = false;
};
