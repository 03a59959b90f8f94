// The scripts' way to the local player's mission log, reward offer, dialogs
// and crafting (ARVScriptMissionHost, ARVScriptCraftingHost), installed by
// the gameplay start-up step for the rest of the run. Game thread only.
#pragma once

class DialogController;
class MissionSet;
namespace ARV
{
    class Crafting;
}

namespace ARVMissionScriptHost
{
    // Where the hosts find the feature objects; null results answer neutral.
    struct Sources
    {
        MissionSet* (*mMissions)() = nullptr;
        DialogController* (*mDialogs)() = nullptr;
        ARV::Crafting* (*mCrafting)() = nullptr;
    };
    // The local player's objects, through the proxy player.
    void install();
    void install(const Sources& aSources);
}
