/*
 * Registers how each item feature of the local player is made and deleted, pairing a factory with
 * its deleter, then installs the slash commands.
 */
#include "gameplay/ItemFeatures.h"

#include "entities/ServerClock.h"
#include "events/ARVEventManager.h"
#include "gameplay/Inventory.h"
#include "gameplay/ItemCommands.h"
#include "gameplay/Lootables.h"
#include "gameplay/MailManager.h"
#include "gameplay/Vendor.h"

void ItemFeatures::install()
{
    // The cast gives the factory the return type InventoryBase*. The deleter works through that
    // base pointer, so it relies on a virtual destructor there.
    GameplayFeature<InventoryBase>::install(
        [] { return static_cast<InventoryBase*>(new Inventory(ARVEventManager::GetInstance())); },
        [](InventoryBase* aInventory) { delete aInventory; });
    GameplayFeature<Vendor>::install([] { return new Vendor(ARVEventManager::GetInstance()); },
                                     [](Vendor* aVendor) { delete aVendor; });
    GameplayFeature<Lootables>::install([] { return new Lootables(ARVEventManager::GetInstance()); },
                                        [](Lootables* aLoot) { delete aLoot; });
    GameplayFeature<MailManager>::install(
        [] { return new MailManager(ARVEventManager::GetInstance(), ServerClock::World()); },
        [](MailManager* aMail) { delete aMail; });
    ItemCommands::install();
}
