// The scripts' way to the local player's minigames (ARVScriptMinigameHost),
// installed by the gameplay start-up step for the rest of the run. Game
// thread only.
#pragma once

namespace ARVMinigameScriptHost
{
    void install();
}
