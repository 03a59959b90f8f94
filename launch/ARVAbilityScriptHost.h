// The scripts' way to the local player's abilities, cooldowns and trainer
// (ARVScriptAbilityHost), installed by the gameplay start-up step for the
// rest of the run. Game thread only.
#pragma once

namespace ARVAbilityScriptHost
{
    void install();
}
