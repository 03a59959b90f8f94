// The combat features' part of the start-up: the factories of the local
// player's cooldown manager, known abilities, trainer and combat queue, the
// effect list every entity makes, the entity manager's shared ability set,
// and the action bar's host over them. Called once from the gameplay
// start-up; nothing of it is undone.
#pragma once

#include <memory>

class AbilitySetBase;

namespace CombatFeatures
{
    void install();
    // The entity manager's shared set: kind 4, owner 0, no cooldowns.
    std::unique_ptr<AbilitySetBase> makeSharedAbilitySet();
}
