// Start-up of ring travel and minigames: the factories of GateTravel and
// MinigameInfo for the local player's feature set, and the region manager's
// gate-crossing hook. Called once from the gameplay start-up.
#pragma once

namespace RingsFeatures
{
    void install();
    // The crossing check of the local player's ring travel; nothing without
    // a player.
    void checkPlayerCrossing();
}
