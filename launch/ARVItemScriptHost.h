// The scripts' way to the local player's inventory, loot list, vendor and
// mail (ARVScriptItemHost), installed by the gameplay start-up step for the
// rest of the run. Game thread only.
#pragma once

namespace ARVItemScriptHost
{
    void install();
}
