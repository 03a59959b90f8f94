// The program's world side of the client's own slash commands
// (ARVGameCommands::WorldActions): the local player's pawn for ghost and
// fly mode, the cover space's links and nodes, the external windows' Flash
// modules and the local player's dialogs. Game thread only.
#pragma once

#include "commands/ARVGameCommands.h"

class APawn;

class CommandWorldActions final : public ARVGameCommands::WorldActions
{
public:
    // Installs the program's one.
    static void Install();

    bool setMovementMode(bool aFly, bool aOn) override;
    // What ghost (aFly false) or fly mode changes on a pawn and its controller.
    static void applyMovementMode(APawn& aPawn, bool aFly, bool aOn);
    std::vector<std::int32_t> regenerateCoverLinks(float aNormalLimit, std::int32_t aMaxLinks,
                                                   float aMaxDistance) override;
    void showCover(bool aOn) override;
    void debugFlash(const std::wstring& aWindow, const std::wstring& aMovie) override;
    void showDialog(std::int32_t aDialogId) override;
};
