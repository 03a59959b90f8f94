/*
 * Supplies the concrete classes behind the player's combat features and the entity services. Each
 * feature is registered as a pair of functions, one that creates the object and one that deletes
 * it, so install itself creates none of them; the action bar's host is the exception and is built
 * on the spot.
 */
#include "gameplay/CombatFeatures.h"

#include "cooked/CookedEntityServices.h"
#include "events/ARVEventManager.h"
#include "gameplay/AbilitySet.h"
#include "gameplay/ActionBarHost.h"
#include "gameplay/CombatQueue.h"
#include "gameplay/CooldownManager.h"
#include "gameplay/EffectSet.h"
#include "gameplay/Trainer.h"
#include "input/ActionSet.h"

std::unique_ptr<AbilitySetBase> CombatFeatures::makeSharedAbilitySet()
{
    return std::make_unique<AbilitySet>(AbilitySetBase::KindShared, 0, false);
}

void CombatFeatures::install()
{
    // The object is created as the derived class but deleted through the base pointer, which
    // requires a virtual destructor in the base.
    GameplayFeature<CooldownManagerBase>::install(
        [] { return static_cast<CooldownManagerBase*>(new CooldownManager(ARVEventManager::GetInstance())); },
        [](CooldownManagerBase* aManager) { delete aManager; });
    // No cooldown manager is passed, so the set looks up the player's when a record arrives.
    GameplayFeature<AbilitySetBase>::install(
        [] { return static_cast<AbilitySetBase*>(new AbilitySet(AbilitySetBase::KindPlayer, 0, true)); },
        [](AbilitySetBase* aSet) { delete aSet; });
    GameplayFeature<Trainer>::install([] { return new Trainer(ARVEventManager::GetInstance()); },
                                      [](Trainer* aTrainer) { delete aTrainer; });
    GameplayFeature<CombatQueue>::install([] { return new CombatQueue(ARVEventManager::GetInstance()); },
                                          [](CombatQueue* aQueue) { delete aQueue; });
    CookedEntityServices::setEffectSetFactory(
        [](std::int32_t aEntityId) -> std::unique_ptr<EffectSetBase> { return std::make_unique<EffectSet>(aEntityId); });
    CookedEntityServices::setSharedAbilitySetFactory(&makeSharedAbilitySet);
    // Static because ActionSet is given a pointer to it; a local object would be gone once install
    // returned. A second install would reuse the same host.
    static ActionBarHost host;
    ActionSet::setDefaultHost(&host);
}
