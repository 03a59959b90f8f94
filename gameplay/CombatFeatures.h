// The combat features' part of the start-up: the factories of the local
// player's cooldown manager, known abilities, trainer and combat queue, the
// effect list every entity makes, and the action bar's host over them.
// Called once from the gameplay start-up; nothing of it is undone.
#pragma once

namespace CombatFeatures
{
    void install();
}
