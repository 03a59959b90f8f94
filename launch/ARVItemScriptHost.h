// The scripts' way to the local player's inventory, loot list, vendor and
// mail (ARVScriptItemHost), installed by the gameplay start-up step for the
// rest of the run. Game thread only.
#pragma once

class Inventory;
class Lootables;
class MailManager;
class Vendor;

namespace ARVItemScriptHost
{
    // The features the host drives; a null one is the local player's.
    struct Features
    {
        Inventory* mInventory = nullptr;
        Vendor* mVendor = nullptr;
        Lootables* mLoot = nullptr;
        MailManager* mMail = nullptr;
    };

    void install(const Features& aFeatures = {});
}
