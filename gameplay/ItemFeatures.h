// The item features' part of the start-up: the factories of the local
// player's inventory, vendor, loot list and mail manager, and the item
// slash commands (ItemCommands).
#pragma once

namespace ItemFeatures
{
    void install();
}
