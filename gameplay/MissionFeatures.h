// Start-up of the mission log, dialogs and crafting: installs how the local
// player's feature set makes them, with the program's hooks.
#pragma once

namespace MissionFeatures
{
    void install();
}
